#pragma once
// The device's unique identifier: a random 32-digit hex text made on the first start and kept in
// the file "device-id" of the user folder, so every later start (and every server call) carries
// the same one.

#include <filesystem>
#include <optional>
#include <string>

namespace tarvo {

class DeviceId {
public:
    static constexpr const char* kFileName = "device-id";

    // Reads the identifier from userDir, or makes and stores a new one. Null with an error naming
    // the file when the folder cannot be written.
    static std::optional<std::string> loadOrCreate(const std::filesystem::path& userDir, std::string& error);
    // Whether a text has the form of an identifier (32 lowercase hex digits).
    static bool valid(const std::string& id);
};

}  // namespace tarvo
