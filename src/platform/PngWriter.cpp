/*
 * Builds the whole PNG in memory and writes it to disk at the end. The pixels are unpacked into
 * rows of bytes, deflated as one block, and wrapped in chunks behind the signature and header. Bad
 * sizes and a failed compression return before the file is opened, so a file already there then
 * keeps its content.
 */
#include "platform/PngWriter.h"

#include <zlib.h>

#include <fstream>
#include <vector>

namespace tarvo {

namespace {
// PNG integers go high byte first: 300 (0x12C) becomes 0, 0, 1, 44.
void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk: its length, its type and data, and the CRC of both.
void chunk(std::vector<unsigned char>& out, const char type[5], const std::vector<unsigned char>& data) {
    put32(out, uint32_t(data.size()));
    // Marked after the length is written, because the CRC covers the type and data but not the
    // length.
    const size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + from, uInt(out.size() - from))));
}
}  // namespace

bool PngWriter::write(const std::filesystem::path& file, const uint32_t* pixels, int width, int height, int pitch,
                      std::string& error) {
    if (width <= 0 || height <= 0 || pitch < width) {
        error = "cannot write " + file.string() + ": no picture";
        return false;
    }
    // Each row: filter type 0 (none), then R, G, B, A.
    std::vector<unsigned char> raw;
    raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint32_t* row = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            // The word 0x80FF4000 comes out as FF, 40, 00, 80: alpha moves from the front to the
            // end.
            raw.insert(raw.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) {
        error = "cannot write " + file.string() + ": the picture did not compress";
        return false;
    }
    // compress2 has replaced the upper bound in packedSize with the real length; uncut, IDAT would
    // carry stray bytes after the stream.
    packed.resize(packedSize);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    // Tested after close(), which flushes the buffer, so a failed open, write or final flush all
    // end up here.
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace tarvo
