#pragma once
// The game's settings: one JSON object of defaults (data/settings.json) with an optional override
// file merged over it (the user folder's settings.json, or --settings FILE). Keys are dotted
// paths into the object, for example "cloud.apiKey" or "ads.videoSeconds".
// Some settings are secrets (the cloud API key, the ad application key): read them, never log them.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

class Settings {
public:
    Settings() = default;
    explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

    // Reads the defaults file and merges the override over it (a missing override is fine).
    // On a missing or malformed file the error names the file and the fault.
    static std::optional<Settings> load(const std::filesystem::path& defaults,
                                        const std::filesystem::path& override, std::string& error);

    // Merges another object over this one (objects merge key by key, everything else replaces).
    void merge(const nlohmann::json& over);

    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    int getInt(std::string_view key, int fallback = 0) const;
    double getDouble(std::string_view key, double fallback = 0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    // The value at the key, or null.
    const nlohmann::json& get(std::string_view key) const;
    void set(std::string_view key, nlohmann::json value);

    const nlohmann::json& values() const { return values_; }

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace tarvo
