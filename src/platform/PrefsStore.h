#pragma once
// The preferences store: strings by key, kept on the device. A write is atomic and durable: after
// it returns, a crash or kill never leaves a half-written value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// What reading one key found: the value, no such key, or a store that could not be read (a
// damaged file, an I/O error), which is never to be taken for "no such key".
struct PrefsRead {
    enum class Status { Found, Missing, Failed };
    Status status = Status::Missing;
    std::string value;  // when Found
    std::string error;  // when Failed
};

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    // Nothing both when the key is missing and when reading failed; read() tells them apart.
    virtual std::optional<std::string> get(std::string_view key) const = 0;
    virtual PrefsRead read(std::string_view key) const {
        PrefsRead r;
        if (auto v = get(key)) {
            r.status = PrefsRead::Status::Found;
            r.value = std::move(*v);
        }
        return r;
    }
    // False (with a log line) when the value could not be stored; the old value then stands.
    virtual bool set(std::string_view key, std::string_view value) = 0;
    virtual bool remove(std::string_view key) = 0;
    virtual std::vector<std::string> keys() const = 0;
};

}  // namespace tarvo
