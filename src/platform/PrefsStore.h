#pragma once
// The preferences store: strings by key, kept on the device. A write is atomic and durable: after
// it returns, a crash or kill never leaves a half-written value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual std::optional<std::string> get(std::string_view key) const = 0;
    // False (with a log line) when the value could not be stored; the old value then stands.
    virtual bool set(std::string_view key, std::string_view value) = 0;
    virtual bool remove(std::string_view key) = 0;
    virtual std::vector<std::string> keys() const = 0;
};

}  // namespace tarvo
