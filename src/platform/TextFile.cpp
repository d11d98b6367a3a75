/*
 * Loads a whole file into a string as raw bytes, without line-ending conversion.
 */
#include "platform/TextFile.h"

#include <fstream>
#include <sstream>

namespace tarvo {

std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on ss, not badbit on in, so it yields an empty string.
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return std::move(ss).str();
}

}  // namespace tarvo
