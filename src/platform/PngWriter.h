#pragma once
// Writes a picture as a PNG file: 8-bit RGBA, one deflate stream (zlib), no filters. Enough for
// the game's screenshots, so the game needs no image library.
//
//   std::string error;
//   if (!PngWriter::write(file, pixels, width, height, pitchInPixels, error)) Log::error(error);

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvo {

class PngWriter {
public:
    // Pixels are 0xAARRGGBB words, rows from the top, `pitch` words apart. False, with the reason,
    // when the file cannot be written.
    static bool write(const std::filesystem::path& file, const uint32_t* pixels, int width, int height, int pitch,
                      std::string& error);
};

}  // namespace tarvo
