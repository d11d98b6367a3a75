// The JSON form of the save record: members in the order of the structs' field lists (see
// PlayerData::Data::fields), null for unset strings and lists, date-times as ISO 8601 local
// time. Reading starts from a fresh record and sets the members present, in any order; a member
// of the wrong type keeps its default and the rest is read.
#include "progress/PlayerData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace tarvo {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

namespace {

template <class T>
concept HasFields = requires(record::detail::Counter& c) { T::fields(c); };

ojson write(int v) { return v; }
ojson write(bool v) { return v; }
ojson write(const std::optional<std::string>& s) { return s ? ojson(*s) : ojson(nullptr); }
ojson write(LocalTime t) { return formatDateTime(t); }
template <HasFields T>
ojson write(const T& rec);
template <class T>
ojson write(const NullableList<T>& l) {
    if (l.isNull()) return nullptr;
    ojson a = ojson::array();
    for (const T& v : l) a.push_back(write(v));
    return a;
}

// Writes each listed member of one struct under its key, in list order.
template <class S>
struct FieldWriter {
    const S& rec;
    ojson& out;
    template <class M, class... Tag>
    void operator()(const char* key, M S::*member, Tag...) {
        out[key] = write(rec.*member);
    }
};

template <HasFields T>
ojson write(const T& rec) {
    ojson o = ojson::object();
    FieldWriter<T> w{rec, o};
    T::fields(w);
    return o;
}

// An int member: a JSON integer in range, or a number with no fraction (other writers of the
// record may write 3.0 for 3).
bool asInt(const json& v, int& out) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) {
        const auto n = v.get<uint64_t>();
        if (n > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        if (n < lo || n > hi) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// Reads members of one JSON object into a record. A member of the wrong type keeps its default
// (a list entry of the wrong type keeps the entry's default) and is noted in `problems`; reading
// goes on with the rest.
class Reader {
public:
    Reader(const json& obj, std::string path, std::vector<std::string>& problems)
        : obj_(obj), path_(std::move(path)), problems_(problems) {}

    void i(const char* key, int& out) {
        const json* v = find(key);
        if (v && !asInt(*v, out)) fail(key, "an integer");
    }
    void b(const char* key, bool& out) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_boolean()) return fail(key, "true or false");
        out = v->get<bool>();
    }
    void s(const char* key, std::optional<std::string>& out) {
        const json* v = find(key);
        if (!v) return;
        if (v->is_null()) {
            out.reset();
        } else if (v->is_string()) {
            out = v->get<std::string>();
        } else {
            fail(key, "a string or null");
        }
    }
    void time(const char* key, LocalTime& out) {
        const json* v = find(key);
        if (!v) return;
        if (v->is_string()) {
            if (auto t = parseDateTime(v->get<std::string>())) {
                out = *t;
                return;
            }
        }
        fail(key, "a date-time text");
    }
    // A list: null, or an array whose entries readOne reads (each starting from its default).
    template <class T, class F>
    void l(const char* key, NullableList<T>& out, F readOne, bool skipNulls = false) {
        const json* v = find(key);
        if (!v) return;
        if (v->is_null()) {
            out.setNull();
            return;
        }
        if (!v->is_array()) return fail(key, "an array or null");
        NullableList<T> result;
        for (size_t n = 0; n < v->size(); ++n) {
            const json& e = (*v)[n];
            if (skipNulls && e.is_null()) continue;
            T item{};
            readOne(e, path_ + "." + key + "[" + std::to_string(n) + "]", item);
            result.push_back(std::move(item));
        }
        out = std::move(result);
    }
    void ints(const char* key, NullableList<int>& out) {
        l(key, out, [this](const json& e, const std::string& p, int& item) {
            if (!asInt(e, item)) failAt(p, "an integer");
        });
    }
    void bools(const char* key, NullableList<bool>& out) {
        l(key, out, [this](const json& e, const std::string& p, bool& item) {
            if (e.is_boolean()) {
                item = e.get<bool>();
            } else {
                failAt(p, "true or false");
            }
        });
    }
    // Nested records. With skipNulls, null entries are left out (they carry nothing the load
    // could use).
    template <HasFields T>
    void records(const char* key, NullableList<T>& out, bool skipNulls) {
        l(key, out,
          [this](const json& e, const std::string& p, T& item) {
              if (!e.is_object()) return failAt(p, "an object");
              Reader r(e, p, problems_);
              r.fields(item);
          },
          skipNulls);
    }

    // One member of any type the field lists use.
    void read(const char* key, int& out) { i(key, out); }
    void read(const char* key, bool& out) { b(key, out); }
    void read(const char* key, std::optional<std::string>& out) { s(key, out); }
    void read(const char* key, LocalTime& out) { time(key, out); }
    void read(const char* key, NullableList<int>& out) { ints(key, out); }
    void read(const char* key, NullableList<bool>& out) { bools(key, out); }
    template <HasFields T, class... Tag>
    void read(const char* key, NullableList<T>& out, Tag...) {
        records(key, out, (std::is_same_v<Tag, record::SkipNulls> || ...));
    }
    // Every listed member of one struct.
    template <HasFields S>
    void fields(S& rec) {
        auto each = [this, &rec](const char* key, auto member, auto... tag) { this->read(key, rec.*member, tag...); };
        S::fields(each);
    }

    void failAt(const std::string& where, const char* expected) {
        problems_.push_back("save record member " + where + " is not " + expected + "; its default is kept");
    }

private:
    const json* find(const char* key) const {
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void fail(const char* key, const char* expected) { failAt(path_ + "." + key, expected); }

    const json& obj_;
    std::string path_;
    std::vector<std::string>& problems_;
};

}  // namespace

ojson PlayerData::toJson(const Data& d) { return write(d); }

std::string PlayerData::toText(const Data& d) { return toJson(d).dump(); }

std::optional<PlayerData::Data> PlayerData::fromJson(const json& j, std::string& error) {
    error.clear();
    if (!j.is_object()) {
        error = "save record is not a JSON object";
        return std::nullopt;
    }
    Data d;
    std::vector<std::string> problems;
    Reader r(j, "record", problems);
    r.fields(d);
    for (const std::string& p : problems) error += (error.empty() ? "" : "; ") + p;
    return d;
}

std::optional<PlayerData::Data> PlayerData::fromText(std::string_view text, std::string& error) {
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "save record is not valid JSON";
        return std::nullopt;
    }
    return fromJson(j, error);
}

}  // namespace tarvo
