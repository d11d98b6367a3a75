/*
 * Builds the game's tables from JSON and refuses to start on data that breaks their rules. Each
 * file is parsed, then walked by the readValue overloads, which follow the field list of each
 * struct and throw a Fault carrying the member's path; table and readDishes turn that into an
 * error text and false. load runs the steps in order: tables, then texts that fill in the dishes
 * and story lines of rows already read, then validate, which checks references across tables. The
 * lookups at the end answer null for an index outside the data.
 */
#include "progress/Config.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "progress/RecordFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace tarvo {

using json = nlohmann::json;

Config::~Config() = default;

namespace {

bool readFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    auto text = readTextFile(file, error);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// Parsing runs with exceptions turned off, so broken JSON comes back as a discarded value and is
// reported through `error` like a file that cannot be read.
bool readJson(const std::filesystem::path& file, json& out, std::string& error) {
    std::string text;
    if (!readFile(file, text, error)) return false;
    out = json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return false;
    }
    return true;
}

// A table that does not have what its field list asks: `where` is the path of the member.
struct Fault {
    std::string where;
    std::string what;
};

// Holds for types with a static `fields` that accepts a visitor. It steers row structs to the
// field-list reader, while texts, numbers and lists go to their own overloads.
template <class T>
concept HasFields = requires(record::detail::Counter& c) { T::fields(c); };

// Declared ahead of its definition because the list reader and readMember call it for row structs,
// and its own body goes back through readMember.
template <HasFields S>
void readValue(const json& v, const std::string& at, S& out);

void readValue(const json& v, const std::string& at, std::string& out) {
    if (!v.is_string()) throw Fault{at, "is not a text"};
    out = v.get<std::string>();
}

// Accepts integers that fit an int: 3.0 is refused because JSON holds it as a floating-point
// number, and 3000000000 because it exceeds the int range. Without the range test the final
// conversion would silently change the value.
void readValue(const json& v, const std::string& at, int& out) {
    const bool whole = v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
                       v.get<long long>() <= std::numeric_limits<int>::max();
    if (!whole) throw Fault{at, "is not a whole number"};
    out = v.get<int>();
}

void readValue(const json& v, const std::string& at, float& out) {
    if (!v.is_number()) throw Fault{at, "is not a number"};
    out = v.get<float>();
}

template <class T>
void readValue(const json& v, const std::string& at, std::vector<T>& out) {
    if (!v.is_array()) throw Fault{at, "is not a list"};
    // The old content is replaced by default rows first, so an optional member absent from a row
    // keeps the default its struct declares. The index is added to the path, which lets a fault
    // read like "foodItems[3].tray is missing".
    out.assign(v.size(), T{});
    for (size_t i = 0; i < v.size(); ++i) readValue(v[i], at + "[" + std::to_string(i) + "]", out[i]);
}

// Member `key` of the object `obj` (at path `at`); absent is a fault unless `optional`.
template <class T>
void readMember(const json& obj, const std::string& at, const char* key, T& out, bool optional = false) {
    const std::string where = at.empty() ? std::string(key) : at + "." + key;
    if (!obj.is_object()) throw Fault{at, "is not an object"};
    const auto it = obj.find(key);
    if (it == obj.end()) {
        // The target is left as it was, which is how Audios::fail stays "fail" when the table does
        // not name it.
        if (optional) return;
        throw Fault{where, "is missing"};
    }
    readValue(*it, where, out);
}

// Every listed member of one struct, as its tags say.
template <HasFields S>
struct FieldReader {
    // The tag given in the field list selects the overload: none means required, CfgOptional may
    // be absent, CfgFilled is not read. The references are borrowed, so a reader must not outlive
    // the readValue call that makes it.
    const json& obj;
    const std::string& at;
    S& out;
    template <class M>
    void operator()(const char* key, M S::*member) {
        readMember(obj, at, key, out.*member);
    }
    template <class M>
    void operator()(const char* key, M S::*member, CfgOptional) {
        readMember(obj, at, key, out.*member, true);
    }
    // Such a member stays in the list to satisfy the check that every member is listed, but its
    // value comes from elsewhere: foods and story lines from the texts, an offer's price from a
    // separate read.
    template <class M>
    void operator()(const char*, M S::*, CfgFilled) {}
};

// Looks up just the listed keys, so extra keys in the JSON pass unnoticed. Some tables rely on
// this: a player level's "bonus" sits in the row without being a member of PlayerLevel.
template <HasFields S>
void readValue(const json& v, const std::string& at, S& out) {
    static_assert(record::listsEveryMember<S>(), "a member is missing from its field list or listed twice");
    if (!v.is_object()) throw Fault{at, "is not an object"};
    FieldReader<S> r{v, at, out};
    S::fields(r);
}

// Runs one table's reader; a fault becomes an error naming the file and the member.
template <class F>
bool table(const std::filesystem::path& dir, const char* file, std::string& error, F fill) {
    const auto path = dir / file;
    json j;
    if (!readJson(path, j, error)) return false;
    // Only Fault is caught. The fill functions may use j.at on a key because a required readMember
    // has already proved that it exists; calling j.at earlier would let a JSON exception escape.
    try {
        if (!j.is_object()) throw Fault{"the table", "is not an object"};
        fill(j);
    } catch (const Fault& f) {
        error = path.string() + ": " + f.where + " " + f.what;
        return false;
    }
    return true;
}

// A row of foodItems.json: the emoji is drawn plain and on its tray.
struct FoodItemRow {
    std::string emoji;
    std::string name;
    int tray = 0;

    template <class V>
    static constexpr void fields(V& v) {
        v("emoji", &FoodItemRow::emoji);
        v("name", &FoodItemRow::name);
        v("tray", &FoodItemRow::tray);
    }
};

}  // namespace

// Any failing step returns null and drops the partly filled Config, so a caller never receives
// half-read tables.
std::unique_ptr<Config> Config::load(const std::filesystem::path& dataDir, int levelLineCount,
                                     const Settings& settings, LocalTime now, std::string& error) {
    auto cfg = std::make_unique<Config>();
    Config& c = *cfg;
    const std::string end = settings.getString("campaignEndTime", "2019-12-26T00:00:00");
    if (auto t = parseDateTime(end)) {
        c.campaignEndTime = *t;
    } else {
        error = "setting campaignEndTime: \"" + end + "\" is not a date-time (YYYY-MM-DDTHH:MM:SS)";
        return nullptr;
    }
    // The order matters: readDishes looks up dishes for the countries already read, and readPlots
    // fills the plots already read. With the texts first, both lists would be empty and nothing
    // would be filled in.
    if (!c.readTables(dataDir / "config", error) || !c.readTexts(dataDir / "text", error)) return nullptr;
    std::string why;
    if (!c.validate(levelLineCount, why)) {
        // "config/props.json: ..." under the data folder given.
        const size_t file = why.find(':');
        // Relies on each message from validate starting with a file name and a colon. The colon
        // stays with the second part; a message without one would make substr throw.
        error = (dataDir / why.substr(0, file)).string() + why.substr(file);
        return nullptr;
    }
    // Decided once from the `now` of start-up. A session that runs past the end date keeps this
    // value, whereas hasCampaignEnd can be asked again.
    c.campaignEnd = c.hasCampaignEnd(now);
    Log::info("Config: " + std::to_string(c.countries.size()) + " countries, " + std::to_string(c.dishCount()) +
              " dishes, campaign " + (c.campaignEnd ? "ended" : "running"));
    return cfg;
}

bool Config::readTables(const std::filesystem::path& conf, std::string& error) {
    Config& c = *this;
    // The tables are chained with &&, so the first failure stops the reading and its message is
    // the one that stays in `error`.
    return table(conf, "countries.json", error, [&](const json& j) { readMember(j, "", "countries", c.countries); }) &&
           table(conf, "foodItems.json", error,
                 [&](const json& j) {
                     std::vector<FoodItemRow> rows;
                     readMember(j, "", "foodItems", rows);
                     // The four lists grow in step, so one food-item index addresses the name,
                     // both pictures and the block group. validate and the other index users
                     // depend on their equal length.
                     for (const FoodItemRow& r : rows) {
                         c.foodItemNames.push_back(r.name);
                         c.foodItemsWithoutTrays.push_back("emoji:" + r.emoji);
                         c.foodItemsWithTrays.push_back("tray:" + r.emoji);
                         c.foodItemTrays.push_back(r.tray);
                     }
                 }) &&
           table(conf, "playerLevels.json", error,
                 [&](const json& j) {
                     readMember(j, "", "playerLevels", c.playerLevels);
                     // The bonus is kept in a parallel list, entry i belonging to player level i.
                     // Since PlayerLevel itself has no bonus, the campaign levels, which use the
                     // same struct, need none in their table.
                     c.playerLevelBonus.assign(c.playerLevels.size(), 0.0f);
                     const json& rows = j.at("playerLevels");
                     for (size_t i = 0; i < rows.size(); ++i)
                         readMember(rows[i], "playerLevels[" + std::to_string(i) + "]", "bonus", c.playerLevelBonus[i]);
                 }) &&
           table(conf, "props.json", error,
                 [&](const json& j) {
                     readMember(j, "", "props", c.propItems);
                     readMember(j, "", "debuffs", c.propDebuffItems);
                     readMember(j, "", "frames", c.propFrames);
                 }) &&
           table(conf, "cookers.json", error,
                 [&](const json& j) {
                     readMember(j, "", "cookers", c.cookerUpgrade);
                     readMember(j, "", "upgradeLevels", c.cookerUpgradeLevels);
                     const json& rows = j.at("upgradeLevels");
                     // A parallel list again: picture i belongs to upgrade level i. It is sized
                     // before the loop because each read writes into an existing entry.
                     c.cookerUpgradeActiveLevelImg.assign(rows.size(), Picture());
                     for (size_t i = 0; i < rows.size(); ++i)
                         readMember(rows[i], "upgradeLevels[" + std::to_string(i) + "]", "activeImg",
                                    c.cookerUpgradeActiveLevelImg[i]);
                 }) &&
           table(conf, "achieves.json", error, [&](const json& j) { readMember(j, "", "achieves", c.achieves); }) &&
           table(conf, "plots.json", error, [&](const json& j) { readMember(j, "", "plots", c.plots); }) &&
           table(conf, "audios.json", error,
                 [&](const json& j) {
                     readMember(j, "", "audios", c.audios);
                     readMember(j, "", "campaignAudios", c.campaignAudios);
                 }) &&
           table(conf, "art.json", error,
                 [&](const json& j) {
                     readMember(j, "", "blockTexGroups", c.blockTexGroups);
                     readMember(j, "", "dishAchieveBg", c.dishAchieveBg);
                     readMember(j, "", "cookingActiveBg", c.cookingActiveBg);
                     readMember(j, "", "cookingNotActiveBg", c.cookingNotActiveBg);
                     readMember(j, "", "gold", c.gold);
                     readMember(j, "", "tabsBg", c.tabsBg);
                 }) &&
           table(conf, "campaign.json", error,
                 [&](const json& j) {
                     // The picture members lie at the top level of campaign.json, beside
                     // "campaignLevels", so the whole table is read as one ActiveImage with an
                     // empty path.
                     readValue(j, "", c.campaignImages);
                     readMember(j, "", "campaignLevels", c.campaignLevels);
                 }) &&
           table(conf, "shop.json", error, [&](const json& j) {
               // CfgShop has no field list, so each of its members is read by hand; a new one must
               // be added here, as no build check will notice it missing.
               CfgShop& s = c.shop;
               readMember(j, "", "goldPack", s.goldPack);
               readMember(j.at("goldPack"), "goldPack", "price", s.goldPackPrice);
               readMember(j.at("goldPack"), "goldPack", "priceStep", s.goldPackPriceStep);
               readMember(j, "", "videoGift", s.videoGift);
               readMember(j, "", "marrowChance", s.marrowChance);
               readMember(j, "", "packs", s.packs);
               // The field list skips a pack's price, so it is read here as a required text; the
               // gold pack's goes into an int of CfgShop instead.
               for (size_t i = 0; i < s.packs.size(); ++i)
                   readMember(j.at("packs")[i], "packs[" + std::to_string(i) + "]", "price", s.packs[i].price);
           });
}

bool Config::readTexts(const std::filesystem::path& text, std::string& error) {
    // The raw texts stay in the Config as read; the three parse steps below work from these
    // members and not from the files.
    if (!readFile(text / "dishes.json", dishes, error) || !readFile(text / "plotDesc.json", plotDesc, error) ||
        !readFile(text / "tipText.json", tipText, error))
        return false;
    std::string why;
    if (!readDishes(why)) {
        error = (text / "dishes.json").string() + ": " + why;
        return false;
    }
    if (!readPlots(why)) {
        error = (text / "plotDesc.json").string() + ": " + why;
        return false;
    }
    if (!readTipStr(why)) {
        error = (text / "tipText.json").string() + ": " + why;
        return false;
    }
    return true;
}

bool Config::readDishes(std::string& error) {
    const json j = json::parse(dishes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a valid JSON object";
        return false;
    }
    // All dishes are parsed before any country is touched, and matched by name, so the order in
    // the two files may differ. A key that matches no country is still checked for faults, then
    // ignored.
    std::map<std::string, std::vector<CfgFood>> byCountry;
    try {
        for (auto it = j.begin(); it != j.end(); ++it) readValue(it.value(), it.key(), byCountry[it.key()]);
    } catch (const Fault& f) {
        error = f.where + " " + f.what;
        return false;
    }
    for (CfgCountry& c : countries) {
        auto it = byCountry.find(c.name);
        if (it == byCountry.end()) {
            error = "no dishes for country \"" + c.name + "\"";
            return false;
        }
        // Copied, not moved, so two countries of the same name would both get the full list.
        c.foods = it->second;
    }
    return true;
}

bool Config::readPlots(std::string& error) {
    const json j = json::parse(plotDesc, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a valid JSON object";
        return false;
    }
    // The keys of the text are story positions written as text: plots[0] takes the lines under
    // "0", plots[1] those under "1". Keys beyond the number of plots are ignored.
    for (size_t i = 0; i < plots.size(); ++i) {
        auto it = j.find(std::to_string(i));
        if (it == j.end()) {
            error = "no lines for story " + std::to_string(i);
            return false;
        }
        // Checked before the conversion because get would throw on a wrong type and nothing here
        // catches that. An empty array passes and gives a story without lines.
        if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& l) { return l.is_string(); })) {
            error = "story " + std::to_string(i) + " is not an array of strings";
            return false;
        }
        plots[i].desc = it->get<std::vector<std::string>>();
    }
    return true;
}

bool Config::readTipStr(std::string& error) {
    const json j = json::parse(tipText, nullptr, false);
    // The element check comes first for the same reason as in readPlots: the conversion below must
    // not throw. An empty array is accepted.
    if (j.is_discarded() || !j.is_array() ||
        !std::all_of(j.begin(), j.end(), [](const json& l) { return l.is_string(); })) {
        error = "not a JSON array of strings";
        return false;
    }
    tipStr = j.get<std::vector<std::string>>();
    return true;
}

// The end date itself already counts as ended: with the default date, 25 December 23:59 is still
// running and 26 December 00:00 is over.
bool Config::hasCampaignEnd(LocalTime now) const { return dayOf(now) >= dayOf(campaignEndTime); }

// 3.65625 is half of the fixed visible width of 7.3125. A screen of 1000 by 2000 pixels gives a
// half-height of 7.3125, thus a height of 14.625 and, at half that, a width of 7.3125. The width
// in pixels must be above 0.
double Config::viewHalfHeight(int screenWidthPx, int screenHeightPx) {
    return static_cast<double>(screenHeightPx) * 3.65625 / static_cast<double>(screenWidthPx);
}

// dish and item build on this check, so a bad country index ends as null there too. The pointers
// lead into the Config's own vectors and hold only as long as those are not changed.
const CfgCountry* Config::country(int c) const {
    return c >= 0 && size_t(c) < countries.size() ? &countries[size_t(c)] : nullptr;
}

const CfgFood* Config::dish(int c, int m) const {
    const CfgCountry* k = country(c);
    return k && m >= 0 && size_t(m) < k->foods.size() ? &k->foods[size_t(m)] : nullptr;
}

// Returns a pointer rather than the number because 0 is a valid picture index and could not also
// stand for "no such item".
const int* Config::item(int c, int m, int k) const {
    const CfgFood* f = dish(c, m);
    return f && k >= 0 && size_t(k) < f->items.size() ? &f->items[size_t(k)] : nullptr;
}

int Config::dishCount() const {
    int n = 0;
    for (const CfgCountry& c : countries) n += static_cast<int>(c.foods.size());
    return n;
}

// Adds up the dishes of the countries before this one: with 3 and 4 dishes in the first two, dish
// 1 of country 2 is 3 + 4 + 1 = 8. `menu` is added unchecked, so callers must pass a dish that
// exists.
int Config::flatDishIndex(int country, int menu) const {
    int d = 0;
    for (int i = 0; i < country && i < static_cast<int>(countries.size()); ++i)
        d += static_cast<int>(countries[i].foods.size());
    return d + menu;
}

// Stops at the first fault. It needs both the tables and the texts loaded, since dishes are
// checked against the food items and campaign entries against the dishes.
bool Config::validate(int levelLineCount, std::string& error) const {
    // The tables' faults name their file in the configuration folder; the dishes come from the texts.
    auto fail = [&](std::string why) {
        error = "config/" + std::move(why);
        return false;
    };
    auto failDish = [&](std::string why) {
        error = "text/dishes.json: " + std::move(why);
        return false;
    };
    if (countries.empty()) return fail("countries.json: no countries");
    if (foodItemsWithTrays.empty()) return fail("foodItems.json: no food items");
    for (size_t p = 0; p < foodItemTrays.size(); ++p) {
        if (foodItemTrays[p] < 0 || foodItemTrays[p] >= static_cast<int>(blockTexGroups.size()))
            return fail("foodItems.json: food item " + std::to_string(p) + " uses block group " +
                        std::to_string(foodItemTrays[p]) + ", which art.json does not have");
    }
    // Gathers the highest star total a player can reach, 3 for each menu item, for the check of
    // the last player level below.
    int maxStars = 0;
    for (const CfgCountry& c : countries) {
        for (size_t m = 0; m < c.foods.size(); ++m) {
            const CfgFood& f = c.foods[m];
            const std::string dish = "dish \"" + f.name + "\" of " + c.name;
            if (f.items.empty()) return failDish(dish + " has no menu items");
            if (f.factors.size() < 3) return failDish(dish + " lacks its three factors (fire, seasoning, time)");
            // Item k plays startLevel + k, counted from 0: a dish with 5 items starting at 10 uses
            // levels 10 to 14 and needs a level file of at least 15 lines.
            if (f.startLevel < 0 || f.startLevel + static_cast<int>(f.items.size()) > levelLineCount)
                return failDish(dish + " plays levels " + std::to_string(f.startLevel) + ".." +
                            std::to_string(f.startLevel + static_cast<int>(f.items.size()) - 1) +
                            ", past the level file's " + std::to_string(levelLineCount) + " lines");
            for (int p : f.items) {
                if (p < 0 || p >= static_cast<int>(foodItemsWithTrays.size()))
                    return failDish(dish + " uses food item " + std::to_string(p) + ", which foodItems.json does not have");
            }
            maxStars += 3 * static_cast<int>(f.items.size());
        }
    }
    if (playerLevels.size() < 2) return fail("playerLevels.json: needs at least two levels");
    if (playerLevels[0].starNeed != 0) return fail("playerLevels.json: the first level must need 0 stars");
    // Level numbers must run 1, 2, 3 in step with the index, so a level can be used to find its
    // record. Star needs may repeat but not fall, which keeps the list sorted for searches.
    for (size_t i = 0; i < playerLevels.size(); ++i) {
        if (playerLevels[i].level != static_cast<int>(i) + 1)
            return fail("playerLevels.json: record " + std::to_string(i) + " must be level " + std::to_string(i + 1));
        if (i > 0 && playerLevels[i].starNeed < playerLevels[i - 1].starNeed)
            return fail("playerLevels.json: level " + std::to_string(i + 1) + " needs fewer stars than the one before");
    }
    // With 100 menu items the maximum is 300, so the last record must need 301 or more. Every
    // reachable total then has a record above it, and a search for the next level cannot run off
    // the end.
    if (playerLevels.back().starNeed <= maxStars)
        return fail("playerLevels.json: the last record must lie beyond the " + std::to_string(maxStars) +
                    " stars the levels can give");
    if (playerLevelBonus.size() < playerLevels.size())
        return fail("playerLevels.json: every level needs a bonus");
    if (propItems.size() < 7) return fail("props.json: at least 7 props are needed, found " + std::to_string(propItems.size()));
    if (propDebuffItems.size() < 2) return fail("props.json: two debuff pictures are needed (pepper, chili)");
    if (cookerUpgrade.size() < 4) return fail("cookers.json: four cookers are needed");
    for (size_t u = 0; u < cookerUpgrade.size(); ++u) {
        if (cookerUpgrade[u].level.empty()) return fail("cookers.json: cooker " + std::to_string(u) + " has no levels");
        // The price and slot picture of a level come from the shared list at the same index, so a
        // cooker with 6 effects needs at least 6 shared rows.
        if (cookerUpgrade[u].level.size() > cookerUpgradeLevels.size())
            return fail("cookers.json: cooker " + std::to_string(u) + " has more levels than upgradeLevels");
    }
    if (tabsBg.size() < 2) return fail("art.json: tabsBg needs the inactive and the active tab");
    if (audios.bgs.empty()) return fail("audios.json: no background music");
    // validateShop leaves "shop.json: ..." in `error`, and fail puts "config/" before it. Passing
    // `error` itself works because fail takes its text by value.
    if (!validateShop(error)) return fail(error);
    // One call to item checks all three indices, since it gives null if the country, the dish or
    // the menu item is missing.
    for (const ActiveBolck& b : campaignImages.activeBolcks) {
        if (!item(b.country, b.menu, b.item))
            return fail("campaign.json: an activeBolcks entry names a menu item that does not exist");
    }
    return true;
}

bool Config::validateShop(std::string& error) const {
    auto fail = [&](const std::string& what, const std::string& why) {
        error = "shop.json: " + what + " " + why;
        return false;
    };
    if (shop.packs.empty() || shop.packs.size() > CfgShop::kMaxPacks)
        return fail("packs:", "needs 1 to " + std::to_string(CfgShop::kMaxPacks) + " paid packs, found " +
                                  std::to_string(shop.packs.size()));
    // The gold pack and the video gift come first, so pack i stands at offers[i + 2]; the price
    // check below counts on this. Each offer carries its label for the messages.
    std::vector<std::pair<std::string, const CfgShopOffer*>> offers = {{"the gold pack", &shop.goldPack},
                                                                      {"the video gift", &shop.videoGift}};
    for (size_t i = 0; i < shop.packs.size(); ++i)
        offers.push_back({"pack " + std::to_string(i) + " (\"" + shop.packs[i].name + "\")", &shop.packs[i]});
    std::set<std::string> ids;
    for (const auto& [what, o] : offers) {
        if (o->id.empty()) return fail(what, "has no product id");
        // One set serves all offers, so a paid pack may not share an id with the gold pack or the
        // video gift either.
        if (!ids.insert(o->id).second) return fail(what, "repeats the product id \"" + o->id + "\"");
        if (o->name.empty() || o->picture.empty()) return fail(what, "needs a name and a picture");
        if (std::min({o->bundles, o->upgradeCards, o->refreshCards, o->marrow, o->gold}) < 0)
            return fail(what, "gives a negative count");
        // Negative counts were refused just above, so a sum of 0 can only mean that every count is
        // 0; otherwise -1 and 1 would cancel out.
        if (o->bundles + o->upgradeCards + o->refreshCards + o->marrow + o->gold == 0)
            return fail(what, "gives nothing");
    }
    for (size_t i = 0; i < shop.packs.size(); ++i)
        if (shop.packs[i].price.empty()) return fail(offers[i + 2].first, "has no price");
    if (shop.goldPackPrice <= 0 || shop.goldPackPriceStep < 0)
        return fail("the gold pack", "needs a price above 0 and a step of at least 0");
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(shop.marrowChance >= 0 && shop.marrowChance <= 1)) return fail("marrowChance", "must lie in 0..1");
    return true;
}

}  // namespace tarvo
