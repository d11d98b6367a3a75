// The progress API over the save record: which changes count for the server save, counts that
// do not wrap, the current level looked up once, and the two dish-open rules side by side.
#include "ProgressFixture.h"

#include "progress/Progress.h"

#include <climits>
#include <functional>

namespace tarvo::test {
namespace {

using Api = tarvo::Progress;

struct Fixture {
    Fixture() {
        p.sync().load();
        api = &p.ops();
        p.record.mission.country = 0;
        p.record.mission.menu = 0;
        p.record.mission.menuItem = 1;
    }
    PlayerData::Menu& dish(int c, int m) { return p.d().countries[size_t(c)].menus[size_t(m)]; }
    test::Progress p;
    Api* api = nullptr;
};

TEST(ProgressApi, OnlyCountedChangesRaiseTheSaveCounter) {
    struct Case {
        const char* what;
        std::function<void(Api&)> op;
        int saves;
    };
    const Case cases[] = {
        {"collect a prop from the board", [](Api& a) { a.collectProp(PlayerData::kSugar); }, 1},
        {"end the play tutorial", [](Api& a) { a.endPlayTutorial(); }, 1},
        {"end it again", [](Api& a) { a.endPlayTutorial(), a.endPlayTutorial(); }, 1},
        {"store the star and crown totals", [](Api& a) { a.storeStarAndCrown(); }, 1},
        {"give the tutorial salt", [](Api& a) { a.giveTutorialSalt(); }, 1},
        {"gold, hints, props given and used", [](Api& a) {
             a.addGold(50), a.spendGold(20), a.addTips(2), a.spendTip(), a.addProps(PlayerData::kIce, 3),
                 a.useProp(PlayerData::kIce), a.unlockProp(PlayerData::kIce), a.setMusicOn(false), a.setName("Ada", 1),
                 a.setCampaignActive(true);
         }, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        const int before = f.p.d().saveNum;
        c.op(*f.api);
        EXPECT_EQ(f.p.d().saveNum - before, c.saves) << c.what;
    }
}

TEST(ProgressApi, CountsStopAtTheirLimitAndSpendingNeedsStock) {
    Fixture f;
    auto& d = f.p.d();
    d.gold = INT_MAX - 5;
    f.api->addGold(10);
    EXPECT_EQ(d.gold, INT_MAX);
    EXPECT_FALSE(f.api->spendGold(-1));
    d.props[PlayerData::kWater].number = INT_MAX;
    f.api->collectProp(PlayerData::kWater);
    EXPECT_EQ(d.props[PlayerData::kWater].number, INT_MAX);

    d.tips = 0;
    d.gold = 3;
    d.props[PlayerData::kSalt].number = 0;
    EXPECT_FALSE(f.api->spendTip());
    EXPECT_FALSE(f.api->spendGold(4));
    EXPECT_FALSE(f.api->useProp(PlayerData::kSalt));
    EXPECT_FALSE(f.api->useProp(99));  // no such prop: nothing to use, nothing broken
    EXPECT_EQ(d.tips, 0);
    EXPECT_EQ(d.gold, 3);
    EXPECT_TRUE(f.api->spendGold(3));
    EXPECT_EQ(d.gold, 0);
}

TEST(ProgressApi, TheCurrentLevelAndItsResult) {
    Fixture f;
    auto& item = f.dish(0, 0);
    item.stars[1] = 3;
    ASSERT_TRUE(f.api->storeItemResult(1, 46));
    EXPECT_EQ(item.stars[1], 3);  // stars never fall
    EXPECT_EQ(item.fresh[1], 46);
    const Api::Level l = f.api->current();
    ASSERT_NE(l.dish, nullptr);
    EXPECT_EQ(l.foodItem, l.dish->items[1]);
    EXPECT_EQ(l.stars(), 3);
    EXPECT_EQ(l.attemptsUsed(), &item.gamePlayed[1]);

    // A mission outside the tables and the record: every part absent, nothing written.
    f.p.record.mission.menu = 99;
    const Api::Level none = f.api->current();
    EXPECT_EQ(none.dish, nullptr);
    EXPECT_EQ(none.record, nullptr);
    EXPECT_EQ(none.foodItem, -1);
    EXPECT_EQ(none.stars(), 0);
    EXPECT_EQ(none.attemptsUsed(), nullptr);
    EXPECT_FALSE(f.api->storeItemResult(3, 100));
    EXPECT_FALSE(f.api->fetchDishGift());
}

TEST(ProgressApi, DishOpenRules) {
    Fixture f;
    auto pass = [&](int c, int m) {
        for (auto& s : f.dish(c, m).stars) s = 1;
    };
    // Dish 1 follows dish 0: playable once dish 0 is passed, on the country screen once it is
    // also cooked.
    EXPECT_TRUE(f.api->dishPlayable(0, 0));
    EXPECT_FALSE(f.api->dishPlayable(0, 1));
    pass(0, 0);
    EXPECT_TRUE(f.api->dishPlayable(0, 1));
    EXPECT_FALSE(f.api->dishOpenOnCountryScreen(0, 1));
    f.dish(0, 0).score = 10;
    EXPECT_TRUE(f.api->dishOpenOnCountryScreen(0, 1));
    // The next country's tiles wait for the first five dishes of the country before.
    EXPECT_TRUE(f.api->dishPlayable(1, 0));
    EXPECT_FALSE(f.api->dishOpenOnCountryScreen(1, 0));
    for (int m = 1; m < 5; ++m) pass(0, m);
    EXPECT_TRUE(f.api->dishOpenOnCountryScreen(1, 0));
    EXPECT_FALSE(f.api->dishPlayable(7, 1));  // no such country
}

}  // namespace
}  // namespace tarvo::test
