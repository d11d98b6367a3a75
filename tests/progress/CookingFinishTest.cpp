// The cooking result as one transaction on the record: score, best, rewards, unlocks, the dish
// tier, freshness used up, and a mission outside the tables changing nothing.

#include "progress/ProgressFixture.h"
#include "platform/Random.h"
#include "progress/CookingProgress.h"

#include <algorithm>

namespace tarvo::test {
namespace {

struct Kitchen {
    Kitchen() {
        p.sync().load();
        d().countries[0].menus[1].locked = true;
    }
    PlayerData::Data& d() { return p.d(); }
    PlayerData::Menu& dish(int c, int m) { return d().countries[c].menus[m]; }
    void pass(int c, int m, int stars, int fresh, int score) {
        auto& e = dish(c, m);
        std::fill(e.stars.begin(), e.stars.end(), stars);
        std::fill(e.fresh.begin(), e.fresh.end(), fresh);
        e.score = score;
    }
    // The gauges stopped on dish (c, m)'s targets, `off` steps above on fire.
    CookRun onTarget(int c, int m, int off = 0, bool marrow = false) {
        const auto& f = p.config->countries[c].foods[m].factors;
        return CookRun{{std::max(1, f[0]) + off, std::max(1, f[1]), std::max(1, f[2])}, marrow};
    }
    std::optional<CookOutcome> finish(int c, int m, const CookRun& run) {
        mission.country = c;
        mission.menu = m;
        Random random(7);
        return CookingProgress::finish(*p.config, d(), mission, run, random);
    }
    Progress p;
    PlayerData::MissionData mission;
};

TEST(CookingFinish, ScoresRecordsPaysUnlocksAndUsesUpFreshness) {
    struct Case {
        const char* what;
        int stars, fresh, stored;  // the dish before
        int off;                   // fire steps past the target
        bool marrow;
        int score, cookLevel;
        bool newBest, first;
        int tier;  // dish achievement tier earned
    } cases[] = {
        {"perfect first cooking", 3, 100, 0, 0, false, 100, 5, true, true, 2},
        {"marrow boost after the grade", 3, 0, 0, 0, true, 80, 3, true, true, 1},
        {"worse than the best", 3, 0, 90, 2, false, -1, -1, false, false, -1},
    };
    for (const Case& c : cases) {
        Kitchen k;
        k.pass(0, 0, c.stars, c.fresh, c.stored);
        const auto& before = k.d();
        const int gold = before.gold, saveNum = before.saveNum, total = before.score;
        auto out = k.finish(0, 0, k.onTarget(0, 0, c.off, c.marrow));
        ASSERT_TRUE(out) << c.what;
        if (c.score >= 0) {
            EXPECT_EQ(out->score.score, c.score) << c.what;
            EXPECT_EQ(out->score.cookLevel, c.cookLevel) << c.what;
            EXPECT_EQ(out->dishTier, c.tier) << c.what;
        } else {
            EXPECT_LT(out->score.score, c.stored) << c.what;
        }
        EXPECT_EQ(out->newBest, c.newBest) << c.what;
        EXPECT_EQ(out->firstCooking, c.first) << c.what;
        // The best is kept, the total rises by the difference, a new best counts as progress.
        EXPECT_EQ(k.dish(0, 0).score, c.newBest ? out->score.score : c.stored) << c.what;
        EXPECT_EQ(k.d().score, c.newBest ? total + out->score.score : total) << c.what;
        EXPECT_EQ(k.d().saveNum, saveNum + (c.newBest ? 1 : 0)) << c.what;
        // The register pays whatever the score, and the tip lists it.
        ASSERT_EQ(out->awards.size(), 5u);
        EXPECT_EQ(k.d().gold - gold, out->awards[4].num) << c.what;
        EXPECT_GT(out->awards[4].num, 0) << c.what;
        // The rows show the freshness before it was used up.
        ASSERT_EQ(out->rows.size(), k.dish(0, 0).fresh.size()) << c.what;
        for (size_t j = 0; j < out->rows.size(); ++j) {
            EXPECT_EQ(out->rows[j].fresh, c.fresh) << c.what;
            EXPECT_EQ(out->rows[j].stars, c.stars) << c.what;
            EXPECT_EQ(k.dish(0, 0).fresh[j], std::max(0, c.fresh - 50)) << c.what;
        }
        // Cooking opens the next dish (once).
        EXPECT_FALSE(k.dish(0, 1).locked) << c.what;
        EXPECT_EQ(out->unlocked, (std::vector<std::pair<int, int>>{{0, 1}})) << c.what;
    }
}

TEST(CookingFinish, TheTutorialDishGiftAndAMissionOutsideTheTables) {
    Kitchen k;
    k.pass(0, 1, 1, 50, 0);
    auto first = k.finish(0, 1, k.onTarget(0, 1));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->upgradeCardGift);
    k.pass(0, 1, 1, 50, 0);
    k.dish(0, 1).score = 30;  // cooked before: no gift
    auto again = k.finish(0, 1, k.onTarget(0, 1, 3));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->upgradeCardGift);

    const std::string before = PlayerData::toText(k.d());
    EXPECT_FALSE(k.finish(0, 42, k.onTarget(0, 0)));
    EXPECT_FALSE(k.finish(-1, 0, k.onTarget(0, 0)));
    EXPECT_EQ(PlayerData::toText(k.d()), before);
}

}  // namespace
}  // namespace tarvo::test
