#pragma once
// A preferences store held in memory only: for the tests and the fuzz targets, which must leave
// nothing on the device.

#include "platform/PrefsStore.h"

#include <map>
#include <string>

namespace tarvo {

class MemoryPrefsStore : public PrefsStore {
public:
    std::optional<std::string> get(std::string_view key) const override {
        auto it = values.find(std::string(key));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool set(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        return true;
    }
    bool remove(std::string_view key) override { return values.erase(std::string(key)) > 0; }
    std::vector<std::string> keys() const override {
        std::vector<std::string> k;
        for (const auto& [key, v] : values) k.push_back(key);
        return k;
    }
    std::map<std::string, std::string> values;
};

}  // namespace tarvo
