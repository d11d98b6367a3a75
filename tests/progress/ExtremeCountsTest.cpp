// Records with counts at or beyond their bounds: every change saturates, negatives read as 0.
#include "ProgressFixture.h"

#include "platform/Log.h"
#include "progress/Saturating.h"
#include "progress/AchieveProgress.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace tarvo::test {
namespace {

using json = nlohmann::json;
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Saturating, StopsAtTheBounds) {
    struct Case {
        int a;
        int64_t b;
        int sum;
    } cases[] = {
        {kMax, 1, kMax}, {kMin, -1, kMin}, {kMax - 5, 3, kMax - 2}, {kMax, kMin, -1},
        {0, int64_t(1) << 40, kMax}, {0, -(int64_t(1) << 40), kMin}, {5, std::numeric_limits<int64_t>::max(), kMax},
        {-5, std::numeric_limits<int64_t>::min(), kMin},
    };
    // The change is 64 bits wide, so the sum itself may not fit: 5 plus the largest int64_t would
    // overflow before it could be cut down, which rules out adding first and clamping afterwards.
    // kMax + kMin = -1 is in range and stays exact.
    for (const Case& c : cases) EXPECT_EQ(satAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(satMul(kMax, 2), kMax);
    EXPECT_EQ(satMul(kMin, 2), kMin);
    EXPECT_EQ(satMul(-3, 4), -12);
    // addCount changes the count in place and keeps it between 0 and kMax. From kMax, adding kMin
    // gives -1, which becomes 0.
    int count = kMax - 1;
    addCount(count, 10);
    EXPECT_EQ(count, kMax);
    addCount(count, kMin);
    EXPECT_EQ(count, 0);
    count = -7;  // a negative count is taken as 0 before the change
    addCount(count, 2);
    EXPECT_EQ(count, 2);
}

TEST(ExtremeCounts, LevelUpPaymentsAndClaimsSaturate) {
    Progress p;
    const int need2 = p.config->playerLevels[1].starNeed;
    json props = json::array();
    // The props are one short of full and gold is 100 short, so ending at exactly kMax shows that
    // the payment was cut at the bound. Having exactly starNeed stars is enough for level 2.
    for (int i = 0; i < 7; ++i) props.push_back({{"item", i}, {"number", kMax - 1}, {"unlock", true}});
    json upgrades = json::array();
    for (int i = 0; i < 4; ++i) upgrades.push_back({{"item", i}, {"level", kMax}});
    p.load(json{{"starNum", need2}, {"playerLevel", 1}, {"gold", kMax - 100}, {"saveNum", kMax},
                {"props", props}, {"upgrades", upgrades}}
               .dump());
    PlayerData::Data& d = p.d();
    p.ops().updatePlayerLevel();
    EXPECT_EQ(d.playerLevel, 2);
    EXPECT_EQ(d.gold, kMax);
    for (int i = 0; i <= PlayerData::kMarrow; ++i) EXPECT_EQ(d.props[i].number, kMax) << "prop " << i;
    // Four upgrade levels of kMax go into this measure, so it has to saturate as well.
    EXPECT_EQ(AchieveProgress::measure(*p.config, d, AchieveProgress::Growth::Upgrade), kMax);

    // Claims pay into full counts and raise a full save counter.
    d.achieves[0].status = 1;
    // A claim takes two steps, begin and then complete. With status 1 the first step agrees, and
    // the payment is checked after the second.
    ASSERT_TRUE(AchieveProgress::beginGrowthClaim(d, 0));
    AchieveProgress::completeGrowthClaim(d, 0);
    EXPECT_EQ(d.gold, kMax);
    EXPECT_EQ(d.saveNum, kMax);
    d.dishAchieves[0].status = 1;
    ASSERT_TRUE(AchieveProgress::beginDishClaim(d, 0));
    AchieveProgress::completeDishClaim(d, 0, 1);
    EXPECT_EQ(d.props[PlayerData::kMarrow].number, kMax);
    EXPECT_EQ(d.saveNum, kMax);
}

TEST(ExtremeCounts, NegativeCountsReadAsZeroWithALogLine) {
    Progress p;
    // The capture is set up before load(), since the log lines are written while the record is
    // read.
    LogCapture log;
    p.load(json{{"gold", kMin},
                {"tips", -3},
                {"starNum", -1},
                {"score", -50},
                {"saveNum", -2},
                {"props", json::array({{{"item", 4}, {"number", -9}}})},
                {"upgrades", json::array({{{"item", 1}, {"level", kMin}}})},
                {"countries", json::array({{{"menus", json::array({{{"score", -4}, {"cooklevel", -1}}})}}})}}
               .dump());
    const PlayerData::Data& d = p.d();
    EXPECT_EQ(d.gold, 0);
    EXPECT_EQ(d.tips, 0);
    EXPECT_EQ(d.starNum, 0);
    EXPECT_EQ(d.score, 0);
    EXPECT_EQ(d.saveNum, 0);
    EXPECT_EQ(d.props[4].number, 0);
    EXPECT_EQ(d.upgrades[1].level, 0);
    EXPECT_EQ(d.countries[0].menus[0].score, 0);
    EXPECT_EQ(d.countries[0].menus[0].cooklevel, 0);
    EXPECT_TRUE(log.contains("gold is -2147483648 in the stored record; counted as 0"));
    // The path in the log uses the position in the stored list, while the value goes to the prop
    // named by its item member: entry 0 has item 4 and ends up in props[4].
    EXPECT_TRUE(log.contains("props[0].number is -9"));
    EXPECT_TRUE(log.contains("countries[0].menus[0].score is -4"));
}

}  // namespace
}  // namespace tarvo::test
