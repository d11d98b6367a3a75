#pragma once
// The device identifier every server call carries as "uid" (there is no login). It comes from the
// platform (DeviceId: made once, kept in the user folder), so it is the same across runs.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarvo {

class UserIdentifier {
public:
    // Asks the platform once: the identifier, or null with the error's message.
    using Source = std::function<std::optional<std::string>(std::string& error)>;

    // The platform's device identifier of the user folder.
    explicit UserIdentifier(std::filesystem::path userDir);
    explicit UserIdentifier(Source source) : source_(std::move(source)) {}

    // The identifier; when asking fails it logs the error and asks once more, returning that
    // second answer (empty if that fails too).
    std::string getUid();

private:
    Source source_;
    std::optional<std::string> cached_;
};

}  // namespace tarvo
