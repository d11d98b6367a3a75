/*
 * Turns the text of a cloud answer into the records the screens use, and judges whether an answer
 * confirms a write. The three parse() functions take the same path: parseObject() refuses a body
 * that is no object, readCommon() takes subCode and error, then "info" is read in the shape that
 * envelope expects. confirms() does without these lenient readers, because their default subCode
 * of 0 would make an answer with no subCode look like a success.
 */
#include "online/Envelopes.h"

#include "platform/Log.h"

#include "cloudapi/CloudFields.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tarvo {
namespace {

using json = nlohmann::json;

void skipped(const char* envelope, const std::string& member) {
    Log::warn(std::string(envelope) + ": member \"" + member + "\" has the wrong type; default kept");
}

// The false argument turns exceptions off: malformed text comes back as a discarded value, so a
// broken body ends as an error text and a log line, not as a throw.
bool parseObject(std::string_view body, const char* envelope, json& out, std::string& error) {
    out = json::parse(body, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = std::string(envelope) + ": the answer is not a JSON object";
        Log::warn(error);
        return false;
    }
    return true;
}

// Reads through double, so 5.0 is accepted and 3.7 is cut to 3. The range check has to come before
// the cast, since converting a double that does not fit an int is undefined; 3000000000 is logged
// and out keeps its value.
void readInt(const json& j, const char* key, int& out, const char* envelope) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v);
            return;
        }
    }
    skipped(envelope, key);
}

void readDouble(const json& j, const char* key, double& out, const char* envelope) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_number()) {
        out = it->get<double>();
        return;
    }
    skipped(envelope, key);
}

void readString(const json& j, const char* key, std::string& out, const char* envelope) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
        return;
    }
    skipped(envelope, key);
}

void readCommon(const json& j, int& subCode, std::string& error, const char* envelope) {
    readInt(j, cloud::envelope::subCode, subCode, envelope);
    readString(j, cloud::envelope::error, error, envelope);
}

// Overloads under one name, so that the type of the target picks the reader.
void readMember(const json& j, const char* key, int& out, const char* envelope) { readInt(j, key, out, envelope); }
void readMember(const json& j, const char* key, double& out, const char* envelope) {
    readDouble(j, key, out, envelope);
}
void readMember(const json& j, const char* key, std::string& out, const char* envelope) {
    readString(j, key, out, envelope);
}

LeaderboardItem readItem(const json& j, const char* envelope) {
    LeaderboardItem item;
    // fields() passes each JSON key with a pointer to member; the type of item.*member then
    // selects the readMember() overload. A field of a new type needs an overload too.
    auto each = [&](const char* key, auto member) { readMember(j, key, item.*member, envelope); };
    LeaderboardItem::fields(each);
    return item;
}

}  // namespace

bool ApiAnswer::confirms(std::string_view body, std::string& why) {
    const json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "the answer is not a JSON object";
        return false;
    }
    const auto it = j.find(cloud::envelope::subCode);
    // Only an integer counts: 0.0, "0" and true are refused just like a missing member.
    if (it == j.end() || !it->is_number_integer()) {
        why = "the answer has no integer subCode";
        return false;
    }
    if (it->get<int64_t>() != 0) {
        // For {"subCode":3,"error":"busy"} the reason reads: subCode 3 (busy).
        why = "subCode " + it->dump();
        if (auto e = j.find(cloud::envelope::error); e != j.end() && e->is_string() && !e->get<std::string>().empty())
            why += " (" + e->get<std::string>() + ")";
        return false;
    }
    return true;
}

std::optional<UIEnterData> UIEnterData::parse(std::string_view body, std::string& error) {
    const char* name = "save-record envelope";
    json j;
    if (!parseObject(body, name, j, error)) return std::nullopt;
    UIEnterData d;
    readCommon(j, d.subCode, d.error, name);
    // A missing or null info leaves d.info empty, while an object without data gives an info whose
    // data is empty. The text in data is handed on as it is, not parsed here.
    if (auto it = j.find(cloud::envelope::info); it != j.end() && !it->is_null()) {
        if (it->is_object()) {
            UIEnterInfoTemplate info;
            if (auto data = it->find(cloud::kRecordData); data != it->end() && !data->is_null()) {
                if (data->is_string()) info.data = data->get<std::string>();
                else skipped(name, "info.data");
            }
            d.info = std::move(info);
        } else {
            skipped(name, "info");
        }
    }
    return d;
}

std::optional<UIMainData> UIMainData::parse(std::string_view body, std::string& error) {
    const char* name = "leaderboard envelope";
    json j;
    if (!parseObject(body, name, j, error)) return std::nullopt;
    UIMainData d;
    readCommon(j, d.subCode, d.error, name);
    if (auto it = j.find(cloud::envelope::info); it != j.end() && !it->is_null()) {
        if (it->is_array()) {
            for (const auto& e : *it) {
                // An element that is no object is dropped and the rest keep their order, so the
                // list can be shorter than the one sent.
                if (e.is_object()) d.info.push_back(readItem(e, name));
                else skipped(name, "info[]");
            }
        } else {
            skipped(name, "info");
        }
    }
    return d;
}

std::optional<UIMainSelfData> UIMainSelfData::parse(std::string_view body, std::string& error) {
    const char* name = "grade envelope";
    json j;
    if (!parseObject(body, name, j, error)) return std::nullopt;
    UIMainSelfData d;
    readCommon(j, d.subCode, d.error, name);
    if (auto it = j.find(cloud::envelope::info); it != j.end() && !it->is_null()) {
        // Even an empty object yields an entry, filled with defaults.
        if (it->is_object()) d.info = readItem(*it, name);
        else skipped(name, "info");
    }
    return d;
}

}  // namespace tarvo
