/*
 * Loads a JSON object of defaults, merges an optional second file over it and answers lookups by
 * dotted path. The typed getters go through get(), which walks the tree one path part at a time,
 * and return the fallback when the value is missing or of another type. set() walks the same way
 * but creates what it does not find.
 */
#include "platform/Settings.h"

#include "platform/TextFile.h"


namespace tarvo {
namespace {

// A static null lets get() return a reference that outlives the call.
const nlohmann::json& nullJson() {
    static const nlohmann::json n;
    return n;
}

void mergeInto(nlohmann::json& into, const nlohmann::json& over) {
    if (!into.is_object() || !over.is_object()) {
        into = over;
        return;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        auto found = into.find(it.key());
        // Only two objects merge in depth: {"a":{"x":5}} over {"a":{"x":1,"y":2}} gives
        // {"a":{"x":5,"y":2}}, while an array is replaced whole.
        if (found != into.end() && found->is_object() && it->is_object()) {
            mergeInto(*found, *it);
        } else {
            into[it.key()] = *it;
        }
    }
}

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    const auto text = readTextFile(file, error);
    if (!text) return false;
    // With exceptions turned off, bad text comes back as a discarded value, which the next test
    // turns into an error.
    out = nlohmann::json::parse(*text, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = file.string() + ": not a JSON object";
        return false;
    }
    return true;
}

}  // namespace

std::optional<Settings> Settings::load(const std::filesystem::path& defaults, const std::filesystem::path& override,
                                       std::string& error) {
    nlohmann::json base;
    if (!readJsonFile(defaults, base, error)) return std::nullopt;
    Settings s(std::move(base));
    std::error_code ec;
    if (!override.empty() && std::filesystem::exists(override, ec)) {
        nlohmann::json over;
        if (!readJsonFile(override, over, error)) return std::nullopt;
        s.merge(over);
    }
    return s;
}

void Settings::merge(const nlohmann::json& over) { mergeInto(values_, over); }

const nlohmann::json& Settings::get(std::string_view key) const {
    const nlohmann::json* node = &values_;
    size_t start = 0;
    while (start <= key.size()) {
        const size_t dot = key.find('.', start);
        // For "cloud.apiKey" the first dot is at 5, giving "cloud"; start becomes 6, and the rest,
        // "apiKey", ends the walk.
        const std::string part(key.substr(start, dot == std::string_view::npos ? key.size() - start : dot - start));
        if (!node->is_object()) return nullJson();
        auto it = node->find(part);
        if (it == node->end()) return nullJson();
        node = &*it;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return *node;
}

void Settings::set(std::string_view key, nlohmann::json value) {
    nlohmann::json* node = &values_;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        const std::string part(key.substr(start, dot == std::string_view::npos ? key.size() - start : dot - start));
        // A number, string or array in the way is dropped for an empty object: setting "a.b" over
        // {"a":1} loses the 1.
        if (!node->is_object()) *node = nlohmann::json::object();
        if (dot == std::string_view::npos) {
            (*node)[part] = std::move(value);
            return;
        }
        node = &(*node)[part];
        start = dot + 1;
    }
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    const auto& v = get(key);
    return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

int Settings::getInt(std::string_view key, int fallback) const {
    const auto& v = get(key);
    // A fractional number also passes and is truncated, so 2.7 gives 2, not the fallback.
    return v.is_number() ? v.get<int>() : fallback;
}

double Settings::getDouble(std::string_view key, double fallback) const {
    const auto& v = get(key);
    return v.is_number() ? v.get<double>() : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const auto& v = get(key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

}  // namespace tarvo
