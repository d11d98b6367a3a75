/*
 * Checks how achievements are measured, reached and claimed, on a freshly loaded record held in
 * memory. Growth achievements go from progress to status: a measure is taken from the record,
 * compared with a table row's threshold, and the row's status moves from 0 (in progress) to 1
 * (claimable) and 2 (received). Dish achievements have two tiers and run from 0 to 4. Claims of
 * both kinds take two calls, a begin that may refuse and a complete that pays, in that order. The
 * tests edit the record directly and then call the update, since a changed field alone moves no
 * status.
 */
#include "ProgressFixture.h"

#include "progress/AchieveProgress.h"

namespace tarvo::test {
namespace {

using Data = PlayerData::Data;

// A record after a first load, with the tables replaced by a small achievement list.
struct AchieveFixture {
    // The small table has to be in place before the load, because the load already evaluates the
    // "score" rows against it. The row order matters too: tests address statuses by row index, so
    // id 2 ("Ten") is status(1).
    AchieveFixture() {
        p.config->achieves = {
            {1, "Zero", "", "score", 0},     {2, "Ten", "", "score", 10},      {3, "Stars", "", "fooditems", 2},
            {4, "Italy", "", "ityhrdlevel", 1}, {5, "Italy cooked", "", "ityhrdstarlevel", 1},
        };
        p.sync().load();
    }
    Data& d() { return p.d(); }
    int status(int k) { return d().achieves[k].status; }
    Progress p;
};

// The record is filled so that similar measures give different counts. "fooditems" counts menu
// items with three stars: 3 + 1 + 3 = 7, the single star in {3, 1, 0, 0} adding nothing.
// "foodquality" counts the two dishes at cooklevel 5, and "upgrade" sums the levels, 2 + 3 = 5.
TEST(AchieveProgress, MeasuresOfEveryType) {
    Progress p;
    p.sync().load();
    Data& d = p.d();
    auto& it = d.countries[0].menus;
    it[0].stars = std::vector<int>{3, 3, 3};  // a 3-star dish, never cooked
    it[1].stars = std::vector<int>{3, 1, 0, 0};
    it[1].score = 40;
    it[1].cooklevel = 5;
    it[2].score = 12;
    it[2].cooklevel = 2;
    d.countries[1].menus[0].stars = std::vector<int>{3, 3, 3};
    d.countries[1].menus[0].score = 90;
    d.countries[1].menus[0].cooklevel = 5;
    d.countries[2].menus[4].score = 5;
    d.countries[2].menus[4].cooklevel = 1;
    d.score = 147;
    d.playerLevel = 6;
    d.upgrades[0].level = 2;
    d.upgrades[3].level = 3;
    struct Case {
        const char* type;
        int want;
    } cases[] = {
        {"fooditems", 7}, {"foods", 4},         {"foodquality", 2},     {"score", 147},
        {"level", 6},     {"upgrade", 5},       {"hrdlevel", 4},        {"ityhrdlevel", 1},
        {"jpnhrdlevel", 1}, {"francehrdlevel", 0}, {"ityhrdstarlevel", 2}, {"jpnhrdstarlevel", 1},
        {"francehrdstarlevel", 1}, {"Score", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const auto g = AchieveProgress::growthOf(c.type);
        // An unknown text has no growth type, so 0 stands in for its measure; known ones must also
        // map back to the same text.
        EXPECT_EQ(g ? AchieveProgress::measure(*p.config, d, *g) : 0, c.want) << c.type;
        if (g) {
            EXPECT_STREQ(AchieveProgress::nameOf(*g), c.type);
        }
    }
    EXPECT_FALSE(AchieveProgress::growthOf("Score"));  // the tables' texts are matched exactly
    // A dish with no menu items counts as all three stars.
    d.countries[2].menus[0].stars = std::vector<int>{};
    EXPECT_EQ(AchieveProgress::getHrdLevelCondition(d, 2), 1);
    // A country index past the end yields 0 instead of reading out of range.
    EXPECT_EQ(AchieveProgress::getHrdLevelCondition(d, 7), 0);
}

TEST(AchieveProgress, ThresholdsAreReachedAndNeverLowered) {
    AchieveFixture f;
    // The load evaluates "score" once: a threshold of 0 is reached there.
    EXPECT_EQ(f.status(0), 1);

    f.d().score = 9;
    AchieveProgress::updateGrowth(*f.p.config, f.d(), AchieveProgress::Growth::Score);
    EXPECT_EQ(f.status(1), 0);
    f.d().score = 10;
    AchieveProgress::updateGrowth(*f.p.config, f.d(), AchieveProgress::Growth::Foods);  // another type changes nothing
    EXPECT_EQ(f.status(1), 0);
    AchieveProgress::updateGrowth(*f.p.config, f.d(), AchieveProgress::Growth::Score);
    EXPECT_EQ(f.status(1), 1);
    // From here the score is below the threshold again, and neither a received (2) nor a claimable
    // (1) status may fall back.
    f.d().achieves[1].status = 2;
    f.d().score = 0;
    AchieveProgress::updateGrowth(*f.p.config, f.d(), AchieveProgress::Growth::Score);
    EXPECT_EQ(f.status(1), 2);
    f.d().achieves[1].status = 1;
    AchieveProgress::updateGrowth(*f.p.config, f.d(), AchieveProgress::Growth::Score);
    EXPECT_EQ(f.status(1), 1);
    // Reaching a threshold neither pays nor counts as a save; only claims do.
    EXPECT_EQ(f.d().gold, 0);
    EXPECT_EQ(f.d().saveNum, 0);
}

TEST(AchieveProgress, CountryStarsAndCountryCookingAreDifferentMeasures) {
    AchieveFixture f;
    // A score alone satisfies the cooking row (index 4), while the stars row (index 3) waits until
    // one dish has three stars on every item.
    f.d().countries[0].menus[2].score = 30;  // cooked, no stars
    f.p.achieve().updateGrowth(AchieveProgress::Growth::ItyHrdLevel);
    f.p.achieve().updateGrowth(AchieveProgress::Growth::ItyHrdStarLevel);
    EXPECT_EQ(f.status(3), 0);
    EXPECT_EQ(f.status(4), 1);
    f.d().countries[0].menus[1].stars = std::vector<int>{3, 3, 3, 3};
    f.p.achieve().updateGrowth(AchieveProgress::Growth::ItyHrdLevel);
    EXPECT_EQ(f.status(3), 1);
}

TEST(AchieveProgress, GrowthClaimPaysOnceWhenItsBannerEnds) {
    AchieveFixture f;
    Data& d = f.d();
    // Starting from 3 shows that refused claims leave the counter alone, while each accepted one
    // adds 1, giving 5 after two.
    d.saveNum = 3;
    EXPECT_FALSE(AchieveProgress::beginGrowthClaim(d, 1));  // in progress
    EXPECT_FALSE(AchieveProgress::beginGrowthClaim(d, 42));
    EXPECT_EQ(d.saveNum, 3);
    d.achieves[1].status = 1;
    EXPECT_TRUE(AchieveProgress::anyClaimable(d));
    d.achieves[2].status = 1;
    // Both claims are open at once, so each completion has to pay for its own index: 2 x 200 = 400
    // gold.
    ASSERT_TRUE(AchieveProgress::beginGrowthClaim(d, 1));
    ASSERT_TRUE(AchieveProgress::beginGrowthClaim(d, 2));
    EXPECT_EQ(d.saveNum, 5);
    EXPECT_EQ(d.gold, 0);  // nothing is paid before the banner ends
    AchieveProgress::completeGrowthClaim(d, 1);
    AchieveProgress::completeGrowthClaim(d, 2);
    EXPECT_EQ(d.gold, 400);
    EXPECT_EQ(d.achieves[1].status, 2);
    EXPECT_FALSE(AchieveProgress::beginGrowthClaim(d, 1));  // received
    EXPECT_EQ(AchieveProgress::receivedCount(d), 2);
    EXPECT_EQ(AchieveProgress::growthReward(*f.p.config).num, 200);
    EXPECT_EQ(AchieveProgress::growthReward(*f.p.config).img, f.p.config->gold);
}

TEST(AchieveProgress, DishTiersFromCookingAndTheirClaims) {
    AchieveFixture f;
    Data& d = f.d();
    // updatevegetable takes only the cooking result; the dish it applies to comes from the
    // mission, so these must match idx.
    f.p.record.mission.country = 1;
    f.p.record.mission.menu = 2;
    const int idx = f.p.config->flatDishIndex(1, 2);
    auto& a = d.dishAchieves[idx];

    // A result of 5 gives level 2 at once, yet status 1 still makes silver the first claim.
    // Completing it jumps to 3 (gold claimable), skipping 2, and completing gold ends at 4.
    f.p.achieve().updatevegetable(5);  // first result already Excellent
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(AchieveProgress::dishClaimTier(d, idx), 1);
    EXPECT_TRUE(AchieveProgress::anyClaimable(d));
    ASSERT_TRUE(AchieveProgress::beginDishClaim(d, idx));
    AchieveProgress::completeDishClaim(d, idx, 1);
    EXPECT_EQ(a.status, 3);  // gold was earned before silver was claimed
    EXPECT_EQ(d.props[PlayerData::kMarrow].number, 1);
    ASSERT_TRUE(AchieveProgress::beginDishClaim(d, idx));
    AchieveProgress::completeDishClaim(d, idx, 2);
    EXPECT_EQ(a.status, 4);
    EXPECT_EQ(d.props[PlayerData::kMarrow].number, 2);
    EXPECT_EQ(d.saveNum, 2);
    EXPECT_FALSE(AchieveProgress::beginDishClaim(d, idx));
    // A poorer result after both claims lowers neither the level nor the status.
    f.p.achieve().updatevegetable(3);
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.status, 4);
}

TEST(AchieveProgress, SilverThenGoldByLaterCooking) {
    AchieveFixture f;
    Data& d = f.d();
    // No mission is set here, so the updates land on the default one, country 0 and menu 0.
    const int idx = f.p.config->flatDishIndex(0, 0);
    auto& a = d.dishAchieves[idx];
    f.p.achieve().updatevegetable(4);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.status, 1);
    f.p.achieve().updatevegetable(3);  // no change while silver is unclaimed
    EXPECT_EQ(a.status, 1);
    ASSERT_TRUE(AchieveProgress::beginDishClaim(d, idx));
    AchieveProgress::completeDishClaim(d, idx, 1);
    // With level still 1, the silver claim stops at 2, where the dish waits for a result of 5 to
    // open gold.
    EXPECT_EQ(a.status, 2);
    f.p.achieve().updatevegetable(4);  // not gold
    EXPECT_EQ(a.status, 2);
    f.p.achieve().updatevegetable(5);
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.status, 3);
    EXPECT_EQ(AchieveProgress::dishClaimTier(d, idx), 2);
    EXPECT_EQ(AchieveProgress::dishReward(*f.p.config).img, f.p.config->propItems[4].sprite);
}

}  // namespace
}  // namespace tarvo::test
