#include "progress/Config.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace tarvo {

using json = nlohmann::json;

Config* Config::ins = nullptr;

Config::~Config() {
    if (ins == this) ins = nullptr;
}

namespace {

bool readFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    auto text = readTextFile(file, error);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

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

std::vector<std::string> strings(const json& j) { return j.get<std::vector<std::string>>(); }

Audios readAudios(const json& j) {
    Audios a;
    a.bgs = strings(j.at("bgs"));
    a.btn = j.at("btn").get<std::string>();
    a.pass = j.at("pass").get<std::string>();
    a.cooking = j.at("cooking").get<std::string>();
    a.cookExcellent = j.at("cookExcellent").get<std::string>();
    a.cookGood = j.at("cookGood").get<std::string>();
    a.btnMove = j.at("btnMove").get<std::string>();
    a.cookerUpgrade = j.at("cookerUpgrade").get<std::string>();
    a.glory = j.at("glory").get<std::string>();
    a.trace = j.at("trace").get<std::string>();
    return a;
}

PlayerLevel readLevel(const json& j) {
    return {j.at("level").get<int>(), j.at("name").get<std::string>(), j.at("starNeed").get<int>(),
            j.at("icon").get<std::string>()};
}

CfgShopOffer readOffer(const json& j) {
    CfgShopOffer o;
    o.id = j.at("id").get<std::string>();
    o.name = j.at("name").get<std::string>();
    o.desc = j.value("desc", std::string());
    o.picture = j.at("picture").get<std::string>();
    o.bundles = j.at("bundles").get<int>();
    o.upgradeCards = j.value("upgradeCards", 0);
    o.refreshCards = j.value("refreshCards", 0);
    o.marrow = j.value("marrow", 0);
    o.gold = j.value("gold", 0);
    return o;
}

// Runs one table's reader; a missing member or a wrong type becomes an error naming the file.
template <class F>
bool table(const std::filesystem::path& dir, const char* file, std::string& error, F fill) {
    const auto path = dir / file;
    json j;
    if (!readJson(path, j, error)) return false;
    try {
        fill(j);
    } catch (const json::exception& e) {
        error = path.string() + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Config> Config::load(const std::filesystem::path& dataDir, int levelLineCount,
                                     const Settings& settings, LocalTime now, std::string& error) {
    auto cfg = std::make_unique<Config>();
    Config& c = *cfg;
    const auto conf = dataDir / "config";
    const auto text = dataDir / "text";

    const std::string end = settings.getString("campaignEndTime", "2019-12-26T00:00:00");
    if (auto t = parseDateTime(end)) {
        c.campaignEndTime = *t;
    } else {
        error = "setting campaignEndTime: \"" + end + "\" is not a date-time (YYYY-MM-DDTHH:MM:SS)";
        return nullptr;
    }

    const bool ok =
        table(conf, "countries.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("countries")) {
                      CfgCountry k;
                      k.name = e.at("name").get<std::string>();
                      k.bg = e.at("bg").get<std::string>();
                      k.icon = e.at("icon").get<std::string>();
                      k.menuItemBgNormal = e.at("menuItemBgNormal").get<std::string>();
                      k.menuItemBgGift = e.at("menuItemBgGift").get<std::string>();
                      k.menuItemBgLock = e.at("menuItemBgLock").get<std::string>();
                      k.btnPrev = e.at("btnPrev").get<std::string>();
                      k.btnNext = e.at("btnNext").get<std::string>();
                      c.countries.push_back(std::move(k));
                  }
              }) &&
        table(conf, "foodItems.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("foodItems")) {
                      const std::string emoji = e.at("emoji").get<std::string>();
                      c.foodItemNames.push_back(e.at("name").get<std::string>());
                      c.foodItemsWithoutTrays.push_back("emoji:" + emoji);
                      c.foodItemsWithTrays.push_back("tray:" + emoji);
                      c.foodItemTrays.push_back(e.at("tray").get<int>());
                  }
              }) &&
        table(conf, "playerLevels.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("playerLevels")) {
                      c.playerLevels.push_back(readLevel(e));
                      c.playerLevelBonus.push_back(e.at("bonus").get<float>());
                  }
              }) &&
        table(conf, "props.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("props")) {
                      c.propItems.push_back({e.at("name").get<std::string>(), strings(e.at("desc")),
                                             strings(e.at("unlockCondition")), e.at("sprite").get<std::string>()});
                  }
                  c.propDebuffItems = strings(j.at("debuffs"));
                  c.propFrames = strings(j.at("frames"));
              }) &&
        table(conf, "cookers.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("cookers")) {
                      CfgUpgrade u;
                      u.desc = e.at("desc").get<std::string>();
                      for (const json& l : e.at("levels"))
                          u.level.push_back({l.at("sprite").get<std::string>(), l.at("effect").get<int>()});
                      c.cookerUpgrade.push_back(std::move(u));
                  }
                  for (const json& l : j.at("upgradeLevels")) {
                      c.cookerUpgradeLevels.push_back(
                          {l.at("sprite").get<std::string>(), l.at("needMarrow").get<int>(), l.at("needgold").get<int>()});
                      c.cookerUpgradeActiveLevelImg.push_back(l.at("activeImg").get<std::string>());
                  }
              }) &&
        table(conf, "achieves.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("achieves")) {
                      c.achieves.push_back({e.at("id").get<int>(), e.at("name").get<std::string>(),
                                            e.at("content").get<std::string>(), e.at("type").get<std::string>(),
                                            e.at("condition").get<int>()});
                  }
              }) &&
        table(conf, "plots.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("plots")) c.plots.push_back({e.at("bg").get<std::string>(), {}});
              }) &&
        table(conf, "audios.json", error,
              [&](const json& j) {
                  c.audios = readAudios(j.at("audios"));
                  c.campaignAudios = readAudios(j.at("campaignAudios"));
              }) &&
        table(conf, "art.json", error,
              [&](const json& j) {
                  for (const json& e : j.at("blockTexGroups")) {
                      c.blockTexGroups.push_back({e.at("h2").get<std::string>(), e.at("h3").get<std::string>(),
                                                  e.at("v2").get<std::string>(), e.at("v3").get<std::string>()});
                  }
                  c.dishAchieveBg = strings(j.at("dishAchieveBg"));
                  c.cookingActiveBg = strings(j.at("cookingActiveBg"));
                  c.cookingNotActiveBg = strings(j.at("cookingNotActiveBg"));
                  c.gold = j.at("gold").get<std::string>();
                  c.tabsBg = strings(j.at("tabsBg"));
              }) &&
        table(conf, "campaign.json", error, [&](const json& j) {
            ActiveImage& a = c.campaignImages;
            a.foodItem = strings(j.at("foodItem"));
            a.stageBg = j.at("stageBg").get<std::string>();
            a.stageShadowBg = j.at("stageShadowBg").get<std::string>();
            a.gameBg = j.at("gameBg").get<std::string>();
            a.uiBg = strings(j.at("uiBg"));
            for (const json& e : j.at("activeBolcks"))
                a.activeBolcks.push_back({e.at("country").get<int>(), e.at("menu").get<int>(), e.at("item").get<int>()});
            for (const json& e : j.at("campaignLevels")) c.campaignLevels.push_back(readLevel(e));
        }) &&
        table(conf, "shop.json", error, [&](const json& j) {
            CfgShop& s = c.shop;
            const json& gp = j.at("goldPack");
            s.goldPack = readOffer(gp);
            s.goldPackPrice = gp.at("price").get<int>();
            s.goldPackPriceStep = gp.at("priceStep").get<int>();
            s.videoGift = readOffer(j.at("videoGift"));
            s.marrowChance = j.at("marrowChance").get<float>();
            for (const json& e : j.at("packs")) {
                CfgShopOffer o = readOffer(e);
                o.price = e.at("price").get<std::string>();
                s.packs.push_back(std::move(o));
            }
        });
    if (!ok) return nullptr;

    if (!readFile(text / "dishes.json", c.dishes, error) || !readFile(text / "plotDesc.json", c.plotDesc, error) ||
        !readFile(text / "tipText.json", c.tipText, error))
        return nullptr;

    std::string why;
    if (!c.readDishes(why)) {
        error = (text / "dishes.json").string() + ": " + why;
        return nullptr;
    }
    if (!c.readPlots(why)) {
        error = (text / "plotDesc.json").string() + ": " + why;
        return nullptr;
    }
    if (!c.readTipStr(why)) {
        error = (text / "tipText.json").string() + ": " + why;
        return nullptr;
    }
    if (!c.validate(levelLineCount, why)) {
        error = conf.string() + ": " + why;
        return nullptr;
    }
    c.campaignEnd = c.hasCampaignEnd(now);
    Log::info("Config: " + std::to_string(c.countries.size()) + " countries, " + std::to_string(c.dishCount()) +
              " dishes, campaign " + (c.campaignEnd ? "ended" : "running"));
    return cfg;
}

bool Config::readDishes(std::string& error) {
    const json j = json::parse(dishes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a valid JSON object";
        return false;
    }
    std::map<std::string, std::vector<CfgFood>> byCountry;
    try {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::vector<CfgFood> foods;
            for (const json& e : it.value()) {
                CfgFood f;
                f.startLevel = e.at("startLevel").get<int>();
                f.gift = e.at("gift").get<int>();
                f.name = e.at("name").get<std::string>();
                f.items = e.at("items").get<std::vector<int>>();
                f.factors = e.at("factors").get<std::vector<int>>();
                foods.push_back(std::move(f));
            }
            byCountry[it.key()] = std::move(foods);
        }
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    for (CfgCountry& c : countries) {
        auto it = byCountry.find(c.name);
        if (it == byCountry.end()) {
            error = "no dishes for country \"" + c.name + "\"";
            return false;
        }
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
    for (size_t i = 0; i < plots.size(); ++i) {
        auto it = j.find(std::to_string(i));
        if (it == j.end()) {
            error = "no lines for story " + std::to_string(i);
            return false;
        }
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
    if (j.is_discarded() || !j.is_array() ||
        !std::all_of(j.begin(), j.end(), [](const json& l) { return l.is_string(); })) {
        error = "not a JSON array of strings";
        return false;
    }
    tipStr = j.get<std::vector<std::string>>();
    return true;
}

bool Config::hasCampaignEnd(LocalTime now) const { return dayOf(now) >= dayOf(campaignEndTime); }

double Config::viewHalfHeight(int screenWidthPx, int screenHeightPx) {
    return static_cast<double>(screenHeightPx) * 3.65625 / static_cast<double>(screenWidthPx);
}

int Config::dishCount() const {
    int n = 0;
    for (const CfgCountry& c : countries) n += static_cast<int>(c.foods.size());
    return n;
}

int Config::flatDishIndex(int country, int menu) const {
    int d = 0;
    for (int i = 0; i < country && i < static_cast<int>(countries.size()); ++i)
        d += static_cast<int>(countries[i].foods.size());
    return d + menu;
}

bool Config::validate(int levelLineCount, std::string& error) const {
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    if (countries.empty()) return fail("countries.json: no countries");
    if (foodItemsWithTrays.empty()) return fail("foodItems.json: no food items");
    for (size_t p = 0; p < foodItemTrays.size(); ++p) {
        if (foodItemTrays[p] < 0 || foodItemTrays[p] >= static_cast<int>(blockTexGroups.size()))
            return fail("foodItems.json: food item " + std::to_string(p) + " uses block group " +
                        std::to_string(foodItemTrays[p]) + ", which art.json does not have");
    }
    int maxStars = 0;
    for (const CfgCountry& c : countries) {
        for (size_t m = 0; m < c.foods.size(); ++m) {
            const CfgFood& f = c.foods[m];
            const std::string dish = "dish \"" + f.name + "\" of " + c.name;
            if (f.items.empty()) return fail(dish + " has no menu items");
            if (f.factors.size() < 3) return fail(dish + " lacks its three factors (fire, seasoning, time)");
            if (f.startLevel < 0 || f.startLevel + static_cast<int>(f.items.size()) > levelLineCount)
                return fail(dish + " plays levels " + std::to_string(f.startLevel) + ".." +
                            std::to_string(f.startLevel + static_cast<int>(f.items.size()) - 1) +
                            ", past the level file's " + std::to_string(levelLineCount) + " lines");
            for (int p : f.items) {
                if (p < 0 || p >= static_cast<int>(foodItemsWithTrays.size()))
                    return fail(dish + " uses food item " + std::to_string(p) + ", which foodItems.json does not have");
            }
            maxStars += 3 * static_cast<int>(f.items.size());
        }
    }
    if (playerLevels.size() < 2) return fail("playerLevels.json: needs at least two levels");
    if (playerLevels[0].starNeed != 0) return fail("playerLevels.json: the first level must need 0 stars");
    for (size_t i = 0; i < playerLevels.size(); ++i) {
        if (playerLevels[i].level != static_cast<int>(i) + 1)
            return fail("playerLevels.json: record " + std::to_string(i) + " must be level " + std::to_string(i + 1));
        if (i > 0 && playerLevels[i].starNeed < playerLevels[i - 1].starNeed)
            return fail("playerLevels.json: level " + std::to_string(i + 1) + " needs fewer stars than the one before");
    }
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
        if (cookerUpgrade[u].level.size() > cookerUpgradeLevels.size())
            return fail("cookers.json: cooker " + std::to_string(u) + " has more levels than upgradeLevels");
    }
    if (tabsBg.size() < 2) return fail("art.json: tabsBg needs the inactive and the active tab");
    if (audios.bgs.empty()) return fail("audios.json: no background music");
    if (!validateShop(error)) return false;
    for (const ActiveBolck& b : campaignImages.activeBolcks) {
        if (b.country < 0 || b.country >= static_cast<int>(countries.size()) || b.menu < 0 ||
            b.menu >= static_cast<int>(countries[b.country].foods.size()) || b.item < 0 ||
            b.item >= static_cast<int>(countries[b.country].foods[b.menu].items.size()))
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
    std::vector<std::pair<std::string, const CfgShopOffer*>> offers = {{"the gold pack", &shop.goldPack},
                                                                      {"the video gift", &shop.videoGift}};
    for (size_t i = 0; i < shop.packs.size(); ++i)
        offers.push_back({"pack " + std::to_string(i) + " (\"" + shop.packs[i].name + "\")", &shop.packs[i]});
    std::set<std::string> ids;
    for (const auto& [what, o] : offers) {
        if (o->id.empty()) return fail(what, "has no product id");
        if (!ids.insert(o->id).second) return fail(what, "repeats the product id \"" + o->id + "\"");
        if (o->name.empty() || o->picture.empty()) return fail(what, "needs a name and a picture");
        if (std::min({o->bundles, o->upgradeCards, o->refreshCards, o->marrow, o->gold}) < 0)
            return fail(what, "gives a negative count");
        if (o->bundles + o->upgradeCards + o->refreshCards + o->marrow + o->gold == 0)
            return fail(what, "gives nothing");
    }
    for (size_t i = 0; i < shop.packs.size(); ++i)
        if (shop.packs[i].price.empty()) return fail(offers[i + 2].first, "has no price");
    if (shop.goldPackPrice <= 0 || shop.goldPackPriceStep < 0)
        return fail("the gold pack", "needs a price above 0 and a step of at least 0");
    if (!(shop.marrowChance >= 0 && shop.marrowChance <= 1)) return fail("marrowChance", "must lie in 0..1");
    return true;
}

}  // namespace tarvo
