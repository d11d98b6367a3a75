// The JSON form of the save record: members in declared order, null for unset strings and lists,
// date-times as ISO 8601 local time. Reading starts from a fresh record and sets the members
// present, in any order; a member of the wrong type rejects the whole text.
#include "progress/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvo {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

namespace {

ojson str(const std::optional<std::string>& s) { return s ? ojson(*s) : ojson(nullptr); }

template <class T, class F>
ojson list(const NullableList<T>& l, F each) {
    if (l.isNull()) return nullptr;
    ojson a = ojson::array();
    for (const T& v : l) a.push_back(each(v));
    return a;
}

ojson intList(const NullableList<int>& l) {
    return list(l, [](int v) { return ojson(v); });
}
ojson boolList(const NullableList<bool>& l) {
    return list(l, [](bool v) { return ojson(v); });
}

ojson menuJson(const PlayerData::Menu& m) {
    ojson o = ojson::object();
    o["giftFetched"] = m.giftFetched;
    o["stars"] = intList(m.stars);
    o["fresh"] = intList(m.fresh);
    o["upgrade"] = m.upgrade;
    o["cooklevel"] = m.cooklevel;
    o["score"] = m.score;
    o["locked"] = m.locked;
    o["gamePlayed"] = intList(m.gamePlayed);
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

// Reads members of one JSON object into a record; the first type fault is kept in `error`.
class Reader {
public:
    Reader(const json& obj, std::string path, std::string& error) : obj_(obj), path_(std::move(path)), error_(error) {}

    bool ok() const { return error_.empty(); }

    void i(const char* key, int& out) {
        const json* v = find(key);
        if (!v) return;
        if (!asInt(*v, out)) fail(key, "an integer");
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
    template <class T, class F>
    void l(const char* key, NullableList<T>& out, F readOne) {
        const json* v = find(key);
        if (!v) return;
        if (v->is_null()) {
            out.setNull();
            return;
        }
        if (!v->is_array()) return fail(key, "an array or null");
        NullableList<T> result;
        for (size_t n = 0; n < v->size() && ok(); ++n) {
            T item{};
            readOne((*v)[n], path_ + "." + key + "[" + std::to_string(n) + "]", item);
            result.push_back(std::move(item));
        }
        if (ok()) out = std::move(result);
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
    // Nested records: `readRecord` fills one from an object. With skipNulls, null entries are
    // left out (they carry nothing the load could use).
    template <class T, class F>
    void records(const char* key, NullableList<T>& out, F readRecord, bool skipNulls = false) {
        const json* v = find(key);
        if (skipNulls && v && v->is_array() && std::any_of(v->begin(), v->end(), [](const json& e) { return e.is_null(); })) {
            json kept = json::array();
            for (const json& e : *v)
                if (!e.is_null()) kept.push_back(e);
            json holder = json::object();
            holder[key] = std::move(kept);
            Reader r(holder, path_, error_);
            r.records(key, out, readRecord);
            return;
        }
        l(key, out, [this, &readRecord](const json& e, const std::string& p, T& item) {
            if (!e.is_object()) return failAt(p, "an object");
            Reader r(e, p, error_);
            readRecord(r, item);
        });
    }

    void failAt(const std::string& where, const char* expected) {
        if (ok()) error_ = "save record member " + where + " is not " + expected;
    }

private:
    const json* find(const char* key) const {
        if (!ok()) return nullptr;
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void fail(const char* key, const char* expected) { failAt(path_ + "." + key, expected); }

    const json& obj_;
    std::string path_;
    std::string& error_;
};

void readMenu(Reader& r, PlayerData::Menu& m) {
    r.b("giftFetched", m.giftFetched);
    r.ints("stars", m.stars);
    r.ints("fresh", m.fresh);
    r.i("upgrade", m.upgrade);
    r.i("cooklevel", m.cooklevel);
    r.i("score", m.score);
    r.b("locked", m.locked);
    r.ints("gamePlayed", m.gamePlayed);
}

}  // namespace

ojson PlayerData::toJson(const Data& d) {
    ojson o = ojson::object();
    o["name"] = str(d.name);
    o["gender"] = d.gender;
    o["tips"] = d.tips;
    o["preSelCountry"] = d.preSelCountry;
    o["preSelMenu"] = d.preSelMenu;
    o["preSelMenuItem"] = d.preSelMenuItem;
    o["preSelCountryCopy"] = d.preSelCountryCopy;
    o["preSelMenuCopy"] = d.preSelMenuCopy;
    o["preSelMenuItemCopy"] = d.preSelMenuItemCopy;
    o["musicOn"] = d.musicOn;
    o["effectOn"] = d.effectOn;
    o["shakeOn"] = d.shakeOn;
    o["countries"] = list(d.countries, [](const Country& c) {
        ojson co = ojson::object();
        co["menus"] = list(c.menus, menuJson);
        return co;
    });
    o["gameDay"] = str(d.gameDay);
    o["starNum"] = d.starNum;
    o["crownNum"] = d.crownNum;
    o["guide"] = boolList(d.guide);
    o["playerLevel"] = d.playerLevel;
    o["achieves"] = list(d.achieves, [](const PlayerAchieve& a) {
        ojson x = ojson::object();
        x["id"] = a.id;
        x["status"] = a.status;
        return x;
    });
    o["dishAchieves"] = list(d.dishAchieves, [](const DishAchieve& a) {
        ojson x = ojson::object();
        x["status"] = a.status;
        x["level"] = a.level;
        x["startlevel"] = a.startlevel;
        return x;
    });
    o["props"] = list(d.props, [](const Prop& p) {
        ojson x = ojson::object();
        x["item"] = p.item;
        x["number"] = p.number;
        x["unlock"] = p.unlock;
        return x;
    });
    o["upgrades"] = list(d.upgrades, [](const Upgrade& u) {
        ojson x = ojson::object();
        x["item"] = u.item;
        x["level"] = u.level;
        return x;
    });
    o["gold"] = d.gold;
    o["signDay"] = str(d.signDay);
    o["signNum"] = d.signNum;
    o["gifts"] = list(d.gifts, [](const gift& g) {
        ojson x = ojson::object();
        x["type"] = str(g.type);
        x["number"] = g.number;
        x["item"] = g.item;
        return x;
    });
    o["goldPurchase"] = d.goldPurchase;
    o["score"] = d.score;
    o["saveNum"] = d.saveNum;
    o["svrSaveNum"] = d.svrSaveNum;
    o["active"] = d.active;
    o["activeLevel"] = d.activeLevel;
    o["activeReceive"] = d.activeReceive;
    o["lastActiveDay"] = formatDateTime(d.lastActiveDay);
    o["plot"] = boolList(d.plot);
    o["propStoreTime"] = str(d.propStoreTime);
    return o;
}

std::string PlayerData::toText(const Data& d) { return toJson(d).dump(); }

std::optional<PlayerData::Data> PlayerData::fromJson(const json& j, std::string& error) {
    error.clear();
    if (!j.is_object()) {
        error = "save record is not a JSON object";
        return std::nullopt;
    }
    Data d;
    Reader r(j, "record", error);
    r.s("name", d.name);
    r.i("gender", d.gender);
    r.i("tips", d.tips);
    r.i("preSelCountry", d.preSelCountry);
    r.i("preSelMenu", d.preSelMenu);
    r.i("preSelMenuItem", d.preSelMenuItem);
    r.i("preSelCountryCopy", d.preSelCountryCopy);
    r.i("preSelMenuCopy", d.preSelMenuCopy);
    r.i("preSelMenuItemCopy", d.preSelMenuItemCopy);
    r.b("musicOn", d.musicOn);
    r.b("effectOn", d.effectOn);
    r.b("shakeOn", d.shakeOn);
    r.records("countries", d.countries, [](Reader& c, Country& country) {
        c.records("menus", country.menus, readMenu);
    });
    r.s("gameDay", d.gameDay);
    r.i("starNum", d.starNum);
    r.i("crownNum", d.crownNum);
    r.bools("guide", d.guide);
    r.i("playerLevel", d.playerLevel);
    r.records("achieves", d.achieves, [](Reader& a, PlayerAchieve& x) {
        a.i("id", x.id);
        a.i("status", x.status);
    });
    r.records("dishAchieves", d.dishAchieves, [](Reader& a, DishAchieve& x) {
        a.i("status", x.status);
        a.i("level", x.level);
        a.i("startlevel", x.startlevel);
    }, true);
    r.records("props", d.props, [](Reader& a, Prop& x) {
        a.i("item", x.item);
        a.i("number", x.number);
        a.b("unlock", x.unlock);
    });
    r.records("upgrades", d.upgrades, [](Reader& a, Upgrade& x) {
        a.i("item", x.item);
        a.i("level", x.level);
    });
    r.i("gold", d.gold);
    r.s("signDay", d.signDay);
    r.i("signNum", d.signNum);
    r.records("gifts", d.gifts, [](Reader& a, gift& x) {
        a.s("type", x.type);
        a.i("number", x.number);
        a.i("item", x.item);
    });
    r.i("goldPurchase", d.goldPurchase);
    r.i("score", d.score);
    r.i("saveNum", d.saveNum);
    r.i("svrSaveNum", d.svrSaveNum);
    r.b("active", d.active);
    r.i("activeLevel", d.activeLevel);
    r.b("activeReceive", d.activeReceive);
    r.time("lastActiveDay", d.lastActiveDay);
    r.bools("plot", d.plot);
    r.s("propStoreTime", d.propStoreTime);
    if (!r.ok()) return std::nullopt;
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
