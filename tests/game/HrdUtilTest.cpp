// Level progression: next and previous level at dish and country boundaries, locks, pass levels.

#include "play/HrdUtil.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "screens/GameFixture.h"

namespace tarvo::test {
namespace {

class HrdUtilTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
    }
    PlayerData::Menu& dish(int c, int m) { return data().countries[c].menus[m]; }
    void passDish(int c, int m, int stars = 1) {
        for (auto& s : dish(c, m).stars) s = stars;
    }
    // Sets the mission as the callers do and marks it so a start can be seen.
    void at(int c, int m, int i) {
        auto& ms = mission();
        ms.country = c;
        ms.menu = m;
        ms.menuItem = i;
        ms.level = -1;
    }
    bool started() const { return PlayerData::mission->level >= 0; }
    HrdUtil levels() { return HrdUtil(ctx()); }
    std::tuple<int, int, int> where() const {
        const auto& ms = *PlayerData::mission;
        return {ms.country, ms.menu, ms.menuItem};
    }
};

TEST_F(HrdUtilTest, NextLevelWithinAndAcrossDishesAndCountries) {
    // Within a dish: the next item, with its level number.
    at(0, 1, 1);
    passDish(0, 0);
    levels().startNextLevel(0, 1, 1);
    ASSERT_TRUE(started());
    EXPECT_EQ(where(), std::make_tuple(0, 1, 2));
    EXPECT_EQ(PlayerData::mission->level, ctx().config.countries[0].foods[1].startLevel + 2);

    // Last item of a dish that is not the country's last: the same item again.
    passDish(0, 1);
    at(0, 2, 3);
    levels().startNextLevel(0, 2, 3);
    ASSERT_TRUE(started());
    EXPECT_EQ(where(), std::make_tuple(0, 2, 3));

    // Last item of the country's last dish: the next country's first item (dish 0 is open).
    at(0, 5, 4);
    levels().startNextLevel(0, 5, 4);
    ASSERT_TRUE(started());
    EXPECT_EQ(where(), std::make_tuple(1, 0, 0));

    // After the last country nothing starts.
    at(2, 5, 4);
    levels().startNextLevel(2, 5, 4);
    EXPECT_FALSE(started());
}

TEST_F(HrdUtilTest, NextLevelIntoAClosedDishStartsNothing) {
    // Dish 1 is closed while dish 0 has an item without a star; its last item repeats, which
    // also needs the dish to be open.
    dish(0, 0).stars = {3, 0, 2};
    at(0, 1, 0);
    levels().startNextLevel(0, 1, 0);
    EXPECT_FALSE(started());
    passDish(0, 0);
    levels().startNextLevel(0, 1, 0);
    EXPECT_TRUE(started());
}

TEST_F(HrdUtilTest, PrevLevelAtBoundaries) {
    at(0, 1, 2);
    passDish(0, 0);
    levels().startPrevLevel(0, 1, 2);
    EXPECT_EQ(where(), std::make_tuple(0, 1, 1));

    at(0, 1, 0);  // first item of a later dish: the same item again
    levels().startPrevLevel(0, 1, 0);
    ASSERT_TRUE(started());
    EXPECT_EQ(where(), std::make_tuple(0, 1, 0));

    at(1, 0, 0);  // first item of a country: the previous country's first item
    levels().startPrevLevel(1, 0, 0);
    ASSERT_TRUE(started());
    EXPECT_EQ(where(), std::make_tuple(0, 0, 0));

    at(0, 0, 0);
    levels().startPrevLevel(0, 0, 0);
    EXPECT_FALSE(started());
}

TEST_F(HrdUtilTest, LocksAndPassLevels) {
    EXPECT_FALSE(levels().isCountryMenuLocked(0, 0));
    EXPECT_FALSE(levels().isCountryMenuLocked(1, 0));
    EXPECT_TRUE(levels().isCountryMenuLocked(0, 1));
    passDish(0, 0);
    EXPECT_FALSE(levels().isCountryMenuLocked(0, 1));

    struct Case {
        std::vector<int> stars;
        int level;
    };
    for (const Case& k : {Case{{3, 0, 3}, 0}, Case{{0, 3, 3}, 0}, Case{{3, 2, 3}, 1}, Case{{3, 3, 3}, 2},
                          Case{{1, 1, 1}, 1}}) {
        dish(0, 0).stars = k.stars;
        EXPECT_EQ(levels().getMenuPassLevel(0, 0), k.level) << k.stars[0] << k.stars[1] << k.stars[2];
    }
}

TEST_F(HrdUtilTest, NextUnlockLevel) {
    dish(0, 1).stars = {2, 0, 0, 1};
    at(0, 0, 0);
    levels().startNextUnlockLevel(0, 1);
    EXPECT_EQ(where(), std::make_tuple(0, 1, 1));

    passDish(0, 1, 3);  // fully passed: its last item
    levels().startNextUnlockLevel(0, 1);
    EXPECT_EQ(where(), std::make_tuple(0, 1, 3));

    passDish(0, 0);  // by country: the first unpassed item over all dishes
    levels().startNextUnlockLevel(0);
    EXPECT_EQ(where(), std::make_tuple(0, 2, 0));
    for (int m = 0; m < 6; ++m) passDish(0, m);
    levels().startNextUnlockLevel(0);
    EXPECT_EQ(where(), std::make_tuple(0, 5, 4));
}

}  // namespace
}  // namespace tarvo::test
