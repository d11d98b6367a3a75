/*
 * Reads a stored identifier from a file or makes one from random digits. A file that is absent, or
 * whose first line fails the format check, leads to a new identifier, which is returned only after
 * it has been written and renamed into place.
 */
#include "platform/DeviceId.h"

#include "platform/Host.h"

#include "platform/Log.h"

#include <fstream>
#include <random>
#include <sstream>

namespace tarvo {

bool DeviceId::valid(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> DeviceId::loadOrCreate(const std::filesystem::path& userDir, std::string& error) {
    const auto file = userDir / kFileName;
    {
        std::ifstream in(file);
        if (in) {
            std::string id;
            std::getline(in, id);
            if (valid(id)) return id;
            Log::warn(file.string() + ": not a device identifier; making a new one");
        }
    }
    std::random_device rd;
    std::ostringstream hex;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) hex << digits[rd() % 16];
    const std::string id = hex.str();

    std::error_code ec;
    std::filesystem::create_directories(userDir, ec);
    // Written beside the target and then renamed over it, so a failed write leaves the old file as
    // it was.
    const auto tmp = userDir / (std::string(kFileName) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        // Flushing pushes the buffered bytes out, so that a write error shows in the check below,
        // before the rename.
        out.flush();
        if (!out) {
            error = tmp.string() + ": cannot be written";
            return std::nullopt;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = file.string() + ": cannot be written (" + ec.message() + ")";
        return std::nullopt;
    }
    host::storageWritten();
    return id;
}

}  // namespace tarvo
