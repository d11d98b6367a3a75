#pragma once
// Reading a whole file of the game's data or the user folder into memory.

#include <filesystem>
#include <optional>
#include <string>

namespace tarvo {

// The file's bytes, or nothing (with error set to "<file>: cannot be read").
std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& error);

}  // namespace tarvo
