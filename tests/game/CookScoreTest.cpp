// The cooking score: the arithmetic in its exact order and precision, the grade table and the
// marrow boost.

#include "progress/CookScore.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// The default levels equal the targets, so handling gives its full 20 points and a case varies
// just what it names. Stars and freshness hold one entry per ingredient.
CookInput dish(std::vector<int> stars, std::vector<int> fresh, std::array<int, 3> levels = {2, 2, 1},
               bool marrow = false, float bonus = 1.0f) {
    CookInput in;
    in.stars = std::move(stars);
    in.fresh = std::move(fresh);
    in.targets = {2, 2, 1};
    in.levels = levels;
    in.marrow = marrow;
    in.levelBonus = bonus;
    return in;
}

// The score before the boost is 20 x q plus the star and freshness terms, each cut to a whole
// number with a maximum of 40 here, all times the level bonus. Marrow then adds 20 points and one
// cook level, capped at 5, but the grade word keeps the earlier level: 60 is level 2, so the
// boosted result is 80, level 3 and still "Normal".
TEST(CookScore, ScoresGradesAndBoostsAsTheTableSays) {
    struct Case {
        const char* what;
        CookInput in;
        int preBoost, score, cookLevel;
        const char* grade;
    };
    const Case cases[] = {
        {"perfect first dish", dish({3, 3, 3}, {100, 100, 100}), 100, 100, 5, "Excellent"},
        {"perfect with marrow", dish({3, 3, 3}, {100, 100, 100}, {2, 2, 1}, true), 100, 120, 5, "Excellent"},
        {"60 before the boost", dish({3, 3, 3}, {0, 0, 0}, {2, 2, 1}, true), 60, 80, 3, "Normal"},
        // one step off on each gauge: q = 0.8 in single precision, 16 + 40 + 40
        {"every gauge one off", dish({3, 3, 3}, {100, 100, 100}, {3, 1, 2}), 96, 96, 5, "Excellent"},
        // 1 star each, freshness 50: u = 13, v = 20, q = 1
        {"floors of both terms", dish({1, 1, 1}, {50, 50, 50}), 53, 53, 2, "Normal"},
        // 1.5 x 61 = 91.5 and 1.5 x 63 = 94.5: halves go to the even neighbour
        {"half up to even", dish({3, 3, 3, 3}, {3, 3, 3, 3}, {2, 2, 1}, false, 1.5f), 92, 92, 5, "Excellent"},
        {"half down to even", dish({3, 3, 3}, {8, 8, 9}, {2, 2, 1}, false, 1.5f), 94, 94, 5, "Excellent"},
        // 3, 3 and 4 off and nothing else: q = 1/3, 20 x q = 6.67
        {"bad cooking", dish({0, 0, 0}, {0, 0, 0}, {5, 5, 5}), 7, 7, 1, "Bad"},
        {"bad cooking boosted", dish({0}, {0}, {5, 5, 5}, true), 7, 27, 2, "Bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CookScore r = CookScore::compute(c.in);
        EXPECT_EQ(r.preBoost, c.preBoost);
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.cookLevel, c.cookLevel);
        EXPECT_EQ(r.grade, c.grade);
    }
}

// Each pair sits on an edge of a band. Zero and below map to level 2, so level 1 covers 1 to 49.
TEST(CookScore, GradeBoundaries) {
    const std::pair<int, int> table[] = {{-3, 2}, {0, 2},  {1, 1},  {49, 1}, {50, 2}, {64, 2},
                                         {65, 3}, {79, 3}, {80, 4}, {89, 4}, {90, 5}, {140, 5}};
    for (auto [w, level] : table) EXPECT_EQ(CookScore::levelOf(w), level) << w;
    EXPECT_STREQ(CookScore::gradeOf(1), "Bad");
    EXPECT_STREQ(CookScore::gradeOf(2), "Normal");
    EXPECT_STREQ(CookScore::gradeOf(3), "Good");
    EXPECT_STREQ(CookScore::gradeOf(4), "Perfect");
    EXPECT_STREQ(CookScore::gradeOf(5), "Excellent");
}

// Each step off the target costs 20 percent: level 5 against 1 is four steps, leaving 20, and 3
// against 5 is two steps, leaving 60.
TEST(CookScore, HandlingPercentagesAndTargetZeroCountsAsOne) {
    CookInput in = dish({3}, {100}, {1, 5, 3});
    in.targets = {0, 1, 5};  // fire target 0 counts as 1
    CookScore r = CookScore::compute(in);
    EXPECT_EQ(CookScore::percentText(r.handling[0]), "100");
    EXPECT_EQ(CookScore::percentText(r.handling[1]), "20");
    EXPECT_EQ(CookScore::percentText(r.handling[2]), "60");
}

// The star bonus is added once to the sum of stars, the freshness bonus once per ingredient, hence
// 3 x 25 = 75. With perfect handling the total is 26 + 30 + 20 = 76.
TEST(CookScore, UpgradesAddToTheStarAndFreshnessTerms) {
    CookInput in = dish({1, 1, 1}, {50, 50, 50});
    in.starBonus = 3;   // u = 40 * 6 / 9 = 26
    in.freshBonus = 25;  // v = 40 * (75 + 150) / 300 = 30
    CookScore r = CookScore::compute(in);
    EXPECT_EQ(r.starTerm, 26);
    EXPECT_EQ(r.freshTerm, 30);
    EXPECT_EQ(r.score, 76);
}

}  // namespace
}  // namespace tarvo
