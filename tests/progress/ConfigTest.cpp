/*
 * Loads the shipped configuration tables and checks the plan they follow, the lookups on them and
 * the refusal of faulty data. The plain tests read the shipped data folder as it is, while the
 * BrokenData tests change a temporary copy of its config and text folders and load that.
 * Config::load reports failure as a null result with the reason in its error string, so a test has
 * to check the result before it looks into the tables. A dish is found by country and position,
 * and its startLevel and item count say which lines of the level file it takes.
 */
#include "ProgressFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <unistd.h>

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

TEST(Config, ShippedTablesFollowTheDishPlan) {
    auto cfg = shippedConfig();
    ASSERT_TRUE(cfg);
    ASSERT_EQ(cfg->countries.size(), 3u);
    const char* names[] = {"Italy", "Japan", "France"};
    // The start levels are the running sums of the item counts: 3, 4, 4, 4, 5 and 5 give the
    // offsets 0, 3, 7, 11, 15 and 20, and a country total of 25. Country c therefore begins at
    // line c * 25, counted from 0, with no gap or overlap. Changing a dish's item count means
    // moving the start of the dishes after it.
    const int offsets[] = {0, 3, 7, 11, 15, 20};
    const size_t sizes[] = {3, 4, 4, 4, 5, 5};
    std::set<std::string> dishNames;
    for (int c = 0; c < 3; ++c) {
        const CfgCountry& country = cfg->countries[c];
        EXPECT_EQ(country.name, names[c]);
        ASSERT_EQ(country.foods.size(), 6u);
        for (int m = 0; m < 6; ++m) {
            const CfgFood& f = country.foods[m];
            EXPECT_EQ(f.startLevel, c * 25 + offsets[m]) << f.name;
            EXPECT_EQ(f.items.size(), sizes[m]) << f.name;
            EXPECT_EQ(f.factors.size(), 3u) << f.name;
            for (int x : f.factors) EXPECT_TRUE(x >= 1 && x <= 5) << f.name;
            dishNames.insert(f.name);
        }
    }
    EXPECT_EQ(dishNames.size(), 18u);
    EXPECT_EQ(cfg->dishCount(), 18);
    EXPECT_EQ(cfg->flatDishIndex(2, 3), 15);
    // Pictures are parallel per food item; food pictures are emoji.
    EXPECT_EQ(cfg->foodItemsWithTrays.size(), cfg->foodItemsWithoutTrays.size());
    EXPECT_EQ(cfg->foodItemTrays.size(), cfg->foodItemsWithoutTrays.size());
    EXPECT_EQ(cfg->foodItemNames.size(), cfg->foodItemsWithoutTrays.size());
    // A dish's items are indexes into the parallel food item tables, not names or pictures
    // themselves, so those tables must keep the same length and order.
    EXPECT_EQ(cfg->foodItemsWithoutTrays[cfg->countries[0].foods[0].items[1]], "emoji:🍅");
    EXPECT_GE(cfg->propItems.size(), 7u);
    EXPECT_EQ(cfg->propItems[6].name, "Refresh Card");
    EXPECT_EQ(cfg->cookerUpgrade.size(), 4u);
    EXPECT_GE(cfg->tipStr.size(), 10u);
    ASSERT_EQ(cfg->plots.size(), 3u);
    for (const CfgPlot& p : cfg->plots) EXPECT_FALSE(p.desc.empty());
    EXPECT_NE(cfg->plots[0].desc[0].find("{{player}}"), std::string::npos);
    EXPECT_EQ(cfg->audios.btn, "btn");
    EXPECT_EQ(cfg->playerLevels[0].starNeed, 0);
    EXPECT_GE(cfg->playerLevelBonus.size(), cfg->playerLevels.size());
    // The level table spans the stars of the whole level set (75 items of 3 stars) and has a
    // record beyond its highest level.
    const auto& lv = cfg->playerLevels;
    EXPECT_EQ(lv[lv.size() - 2].starNeed, 225);
    EXPECT_GT(lv.back().starNeed, 225);
}

TEST(Config, DishesFitTheShippedLevelFile) {
    std::ifstream in(fs::path(TARVO_TEST_DATA_DIR) / "levels.txt");
    if (!in) GTEST_SKIP() << "no level file yet";
    int lines = 0;
    // Counts the real file instead of relying on kLevelLines, so a level file too short for the
    // last dish fails here. A last line without a line break is counted too.
    for (std::string l; std::getline(in, l);) ++lines;
    std::string error;
    EXPECT_TRUE(Config::load(TARVO_TEST_DATA_DIR, lines, Settings{}, makeLocalTime(2026, 1, 1), error)) << error;
}

TEST(Config, GrowthAchievementsUseEveryTypeWithUniqueIds) {
    auto cfg = shippedConfig();
    ASSERT_TRUE(cfg);
    std::set<std::string> types;
    std::set<int> ids;
    for (const achieve& a : cfg->achieves) {
        types.insert(a.type);
        EXPECT_TRUE(ids.insert(a.id).second) << "duplicate id " << a.id;
    }
    const std::set<std::string> all = {"fooditems",      "foods",          "foodquality",     "score",
                                       "level",          "upgrade",        "hrdlevel",        "ityhrdlevel",
                                       "jpnhrdlevel",    "francehrdlevel", "ityhrdstarlevel", "jpnhrdstarlevel",
                                       "francehrdstarlevel"};
    // Comparing whole sets fails both ways: for a listed type that no achievement uses and for an
    // achievement whose type is not listed.
    EXPECT_EQ(types, all);
}

TEST(Config, CampaignEndsOnItsDate) {
    auto cfg = shippedConfig();
    ASSERT_TRUE(cfg);
    struct Case {
        LocalTime now;
        bool ended;
    } cases[] = {
        {makeLocalTime(2019, 12, 25, 23, 59, 59), false},
        {makeLocalTime(2019, 12, 26, 0, 0, 0), true},
        {makeLocalTime(2020, 1, 5, 8, 0, 0), true},
        {makeLocalTime(2018, 12, 30), false},
    };
    // The end is inclusive: one second before midnight the campaign still runs, and at 2019-12-26
    // 00:00:00 exactly it has ended. hasCampaignEnd judges the time it is given, while the
    // campaignEnd field checked below depends on the time passed at load.
    for (const Case& c : cases) EXPECT_EQ(cfg->hasCampaignEnd(c.now), c.ended) << formatDateTime(c.now);
    EXPECT_TRUE(cfg->campaignEnd);  // loaded in 2026
    auto early = shippedConfig(makeLocalTime(2019, 12, 20, 9));
    ASSERT_TRUE(early);
    EXPECT_FALSE(early->campaignEnd);
}

TEST(Config, CampaignEndIsASetting) {
    Settings s;
    s.set("campaignEndTime", "2030-02-01T00:00:00");
    std::string error;
    auto cfg = Config::load(TARVO_TEST_DATA_DIR, kLevelLines, s, makeLocalTime(2030, 1, 31, 23, 0), error);
    ASSERT_TRUE(cfg) << error;
    EXPECT_FALSE(cfg->campaignEnd);
    // A date that cannot be parsed makes the load fail with the setting's key in the error, rather
    // than falling back to the shipped date.
    s.set("campaignEndTime", "next tuesday");
    EXPECT_FALSE(Config::load(TARVO_TEST_DATA_DIR, kLevelLines, s, makeLocalTime(2030, 1, 31), error));
    EXPECT_NE(error.find("campaignEndTime"), std::string::npos) << error;
}

TEST(Config, DishAndItemAreNullOutsideTheTables) {
    auto cfg = shippedConfig();
    ASSERT_TRUE(cfg);
    // Italy has 6 dishes; its first has 3 menu items.
    struct Case {
        int c, m, k;
        bool dish, item;
    } cases[] = {
        {0, 0, 0, true, true},     {0, 0, 2, true, true},   {0, 0, 3, true, false}, {0, 0, -1, true, false},
        {0, 5, 0, true, true},     {0, 6, 0, false, false}, {0, -1, 0, false, false}, {3, 0, 0, false, false},
        {-1, 0, 0, false, false},
    };
    // An item needs a valid dish as well as a valid index of its own. With 6 dishes m = 5 is the
    // last valid one, and m = 6 gives null for both. An item index of 3 or -1 on the first dish
    // gives no item but leaves the dish valid.
    for (const Case& t : cases) {
        EXPECT_EQ(cfg->dish(t.c, t.m) != nullptr, t.dish) << t.c << "/" << t.m;
        EXPECT_EQ(cfg->item(t.c, t.m, t.k) != nullptr, t.item) << t.c << "/" << t.m << "/" << t.k;
    }
    EXPECT_EQ(cfg->dish(1, 2), &cfg->countries[1].foods[2]);
    EXPECT_EQ(*cfg->item(1, 2, 1), cfg->countries[1].foods[2].items[1]);
}

TEST(Config, ViewHalfHeightKeepsTheWidth) {
    // The visible width stays the same: 6.5 * 1080 / 1920 and 7.921875 * 1080 / 2340 both give a
    // half width of 3.65625. A taller screen shows more above and below instead, as 6.5 * 2340 /
    // 1920 = 7.921875.
    EXPECT_DOUBLE_EQ(Config::viewHalfHeight(1080, 1920), 6.5);
    EXPECT_DOUBLE_EQ(Config::viewHalfHeight(1080, 2340), 7.921875);
}

// A copy of the shipped data folder that a test may break.
class BrokenData : public ::testing::Test {
public:
    // The folder name carries the process id and the test name, so test processes running side by
    // side do not share a copy. Clearing it first makes SetUp repeatable, which the fault table
    // relies on.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tarvo-config-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Without the recursive option fs::copy takes the files directly inside the folder and
        // leaves out subfolders. The level file is not copied, since load() is given the line
        // count as a number.
        fs::copy(fs::path(TARVO_TEST_DATA_DIR) / "config", dir / "config");
        fs::copy(fs::path(TARVO_TEST_DATA_DIR) / "text", dir / "text");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Parsing throws on text that is not JSON, so read() and edit() need a file that is still well
    // formed; cases that plant malformed text use write().
    json read(const std::string& rel) {
        std::ifstream in(dir / rel);
        return json::parse(in);
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::trunc) << text; }
    void edit(const std::string& rel, const std::function<void(json&)>& fn) {
        json j = read(rel);
        fn(j);
        write(rel, j.dump());
    }
    std::unique_ptr<Config> load(std::string& error, int lines = kLevelLines) {
        return Config::load(dir, lines, Settings{}, makeLocalTime(2026, 1, 1), error);
    }

    fs::path dir;
};

TEST_F(BrokenData, FaultsStopStartUpNamingFileAndFault) {
    // Both file and fault are searched for as parts of the error text, so a message may say more
    // but has to contain the two.
    struct Case {
        const char* what;
        std::function<void(BrokenData&)> breakIt;
        const char* file;
        const char* fault;
    } cases[] = {
        {"country missing from dishes",
         [](BrokenData& b) { b.edit("text/dishes.json", [](json& j) { j.erase("Japan"); }); }, "dishes.json",
         "\"Japan\""},
        {"tips not JSON", [](BrokenData& b) { b.write("text/tipText.json", "[\"a\", "); }, "tipText.json",
         "JSON"},
        {"plot lines not JSON", [](BrokenData& b) { b.write("text/plotDesc.json", "{"); }, "plotDesc.json", "JSON"},
        {"story without lines",
         [](BrokenData& b) { b.edit("text/plotDesc.json", [](json& j) { j.erase("2"); }); }, "plotDesc.json",
         "story 2"},
        {"six props",
         [](BrokenData& b) { b.edit("config/props.json", [](json& j) { j["props"].erase(6); }); }, "props.json",
         "7 props"},
        {"first level needs stars",
         [](BrokenData& b) {
             b.edit("config/playerLevels.json", [](json& j) { j["playerLevels"][0]["starNeed"] = 1; });
         },
         "playerLevels.json", "0 stars"},
        {"no record beyond the top level",
         [](BrokenData& b) { b.edit("config/playerLevels.json", [](json& j) { j["playerLevels"].erase(16); }); },
         "playerLevels.json", "beyond"},
        {"dish without three factors",
         [](BrokenData& b) {
             b.edit("text/dishes.json", [](json& j) { j["France"][2]["factors"] = json::array({3, 2}); });
         },
         "text/dishes.json", "Quiche Lorraine"},
        {"dish past the level file",
         [](BrokenData& b) { b.edit("text/dishes.json", [](json& j) { j["France"][5]["startLevel"] = 97; }); },
         "text/dishes.json", "past the level file"},
        {"wrong member type",
         [](BrokenData& b) { b.edit("config/achieves.json", [](json& j) { j["achieves"][0]["condition"] = "x"; }); },
         "achieves.json", "achieves[0].condition is not a whole number"},
        {"missing member",
         [](BrokenData& b) { b.edit("config/countries.json", [](json& j) { j["countries"][1].erase("bg"); }); },
         "countries.json", "countries[1].bg is missing"},
        {"fraction where a count belongs",
         [](BrokenData& b) { b.edit("config/cookers.json", [](json& j) { j["upgradeLevels"][2]["needgold"] = 2.5; }); },
         "cookers.json", "upgradeLevels[2].needgold is not a whole number"},
        {"list entry of the wrong type",
         [](BrokenData& b) { b.edit("text/dishes.json", [](json& j) { j["Japan"][1]["items"][0] = "x"; }); },
         "dishes.json", "Japan[1].items[0] is not a whole number"},
        {"table not an object", [](BrokenData& b) { b.write("config/plots.json", "[]"); }, "plots.json",
         "not an object"},
        {"missing table", [](BrokenData& b) { fs::remove(b.dir / "config/cookers.json"); }, "cookers.json",
         "cannot be read"},
        {"shop pack without a price",
         [](BrokenData& b) { b.edit("config/shop.json", [](json& j) { j["packs"][1].erase("price"); }); },
         "shop.json", "price"},
        {"shop product id twice",
         [](BrokenData& b) {
             // Product ids must be unique across the gold pack and the paid packs together. The
             // number in the message counts from 0: packs[3] is reported as pack 3.
             b.edit("config/shop.json", [](json& j) { j["packs"][3]["id"] = j["goldPack"]["id"]; });
         },
         "shop.json", "pack 3 (\"Feast\") repeats the product id \"tarvo.goldpack\""},
        {"shop pack giving a negative count",
         [](BrokenData& b) { b.edit("config/shop.json", [](json& j) { j["packs"][0]["marrow"] = -5; }); },
         "shop.json", "negative"},
        {"more packs than the shop shows",
         [](BrokenData& b) {
             b.edit("config/shop.json", [](json& j) {
                 json extra = j["packs"][0];
                 // The copy gets an id of its own, otherwise the repeated product id would be a
                 // second fault and the limit would not be tested alone. One pack on top of the
                 // shipped 6 makes the 7 in the message.
                 extra["id"] = "tarvo.pack.extra";
                 j["packs"].push_back(extra);
             });
         },
         "shop.json", "1 to 6 paid packs, found 7"},
        {"gold pack for free",
         [](BrokenData& b) { b.edit("config/shop.json", [](json& j) { j["goldPack"]["price"] = 0; }); }, "shop.json",
         "price above 0"},
    };
    for (const Case& c : cases) {
        // GoogleTest calls SetUp once per test, not per case, so it is called again here to
        // replace the folder with a fresh copy. Without this the faults would pile up and an
        // earlier one could hide a later one.
        SetUp();
        c.breakIt(*this);
        std::string error;
        EXPECT_FALSE(load(error)) << c.what;
        EXPECT_NE(error.find(c.file), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(BrokenData, OptionalMembersKeepTheirDefaults) {
    edit("config/shop.json", [](json& j) {
        j["packs"][0].erase("desc");
        j["packs"][0].erase("gold");
        j["packs"][0]["marrow"] = 1;  // it still gives something
    });
    std::string error;
    auto cfg = load(error);
    ASSERT_TRUE(cfg) << error;
    EXPECT_EQ(cfg->shop.packs[0].desc, "");
    EXPECT_EQ(cfg->shop.packs[0].gold, 0);
    EXPECT_FALSE(cfg->shop.packs[0].price.empty());
}

TEST_F(BrokenData, LevelFileMustHoldEveryDish) {
    std::string error;
    EXPECT_TRUE(load(error, 75)) << error;  // the last dish ends on line 74
    EXPECT_FALSE(load(error, 74));
    EXPECT_NE(error.find("Crêpes Suzette"), std::string::npos) << error;
}

TEST_F(BrokenData, EmptyDishListsAndStoriesAreAllowed) {
    // A country may have no dishes (its record then has no menus); the table of levels must still
    // lie beyond the stars the remaining dishes give, which it does.
    edit("text/dishes.json", [](json& j) { j["France"] = json::array(); });
    // An empty list is accepted for story 1, whereas a missing key is a fault, as the case that
    // erases story 2 shows.
    edit("text/plotDesc.json", [](json& j) { j["1"] = json::array(); });
    // Country 2 is France, whose dishes were just removed, so campaign blocks that point at it are
    // dropped as well.
    edit("config/campaign.json", [](json& j) {
        json kept = json::array();
        for (auto& b : j["activeBolcks"])
            if (b["country"] != 2) kept.push_back(b);
        j["activeBolcks"] = kept;
    });
    std::string error;
    auto cfg = load(error);
    ASSERT_TRUE(cfg) << error;
    EXPECT_TRUE(cfg->countries[2].foods.empty());
    EXPECT_TRUE(cfg->plots[1].desc.empty());
    EXPECT_EQ(cfg->dishCount(), 12);
}

}  // namespace
}  // namespace tarvo::test
