/*
 * These tests check how a star total becomes a player level, and what each gained level pays,
 * shows and reports. LevelFixture loads a small record and then attaches recorders for animations
 * and grade reports, so updatePlayerLevel can be judged by the record and by what it announced.
 * The level table is indexed from zero, so entry 1 holds the stars needed for level 2. The last
 * test covers prop bundles, which are given without any animation.
 */
#include "ProgressFixture.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

using json = nlohmann::json;
using Kind = RewardAni::Kind;

struct CountingGrades : GradeReporter {
    void updateGrade() override { ++count; }
    int count = 0;
};

// The recorders are attached after the load, so they see only what the test itself triggers. The
// callback captures this and the owner keeps a pointer to grades, so the fixture must stay where
// it was built.
struct LevelFixture {
    explicit LevelFixture(int stars, int level = 1) {
        p.load(json{{"starNum", stars}, {"playerLevel", level}}.dump());
        p.owner().pushAni = [this](RewardAni a) { anis.push_back(std::move(a)); };
        p.owner().gradeReporter = &grades;
    }
    Progress p;
    std::vector<RewardAni> anis;
    CountingGrades grades;
};

TEST(PlayerLevel, ExactStarNeedRaisesTheLevelAndPaysOnce) {
    // A separate instance is needed to read the table, because LevelFixture wants the star count
    // when it is constructed.
    Progress probe;
    const int need2 = probe.config->playerLevels[1].starNeed;
    LevelFixture f(need2);
    f.p.ops().updatePlayerLevel();
    PlayerData::Data& d = f.p.d();
    EXPECT_EQ(d.playerLevel, 2);
    EXPECT_EQ(d.gold, 2 * 100 + 200);
    EXPECT_EQ(d.props[PlayerData::kMarrow].number, 2);
    EXPECT_EQ(d.props[0].number, 2);
    EXPECT_EQ(d.props[1].number, 2);
    EXPECT_EQ(d.props[2].number, 4);
    EXPECT_EQ(d.props[3].number, 4);
    // Shown once: the new badge, then one list of what was paid, the marrow among it.
    ASSERT_EQ(f.anis.size(), 2u);
    EXPECT_EQ(f.anis[0].kind, Kind::LevelUp);
    EXPECT_EQ(f.anis[1].kind, Kind::Get);
    const auto& items = f.anis[1].items;
    ASSERT_EQ(items.size(), 6u);
    // Each prop is paid as factor times the new level: at level 2, factor 1 gives 2 and factor 2
    // gives 4. Gold follows the props as the sixth item, 2 * 100 + 200 = 400.
    const int factors[] = {1, 1, 2, 2, 1};
    for (int i = 0; i <= PlayerData::kMarrow; ++i) {
        EXPECT_EQ(items[i].img, f.p.config->propItems[i].sprite);
        EXPECT_EQ(items[i].num, factors[i] * 2) << i;
    }
    EXPECT_EQ(items[5].img, f.p.config->gold);
    EXPECT_EQ(items[5].num, 400);
    EXPECT_EQ(f.grades.count, 1);

    // One star below the next level changes nothing.
    f.anis.clear();
    d.starNum = f.p.config->playerLevels[2].starNeed - 1;
    f.p.ops().updatePlayerLevel();
    EXPECT_EQ(d.playerLevel, 2);
    EXPECT_TRUE(f.anis.empty());
}

TEST(PlayerLevel, AJumpPaysOneRewardPerLevelAtTheFinalLevel) {
    Progress probe;
    LevelFixture f(probe.config->playerLevels[2].starNeed);
    f.p.ops().updatePlayerLevel();
    PlayerData::Data& d = f.p.d();
    EXPECT_EQ(d.playerLevel, 3);
    // Going from 1 to 3 pays twice, both times at level 3: 500 gold each makes 1000, and prop 2
    // gets 2 * 3 twice, which is 12. Each list on screen shows a single payment, hence marrow 3
    // there but 6 in the record.
    EXPECT_EQ(d.gold, 2 * (3 * 100 + 200));
    EXPECT_EQ(d.props[PlayerData::kMarrow].number, 6);
    EXPECT_EQ(d.props[2].number, 12);
    ASSERT_EQ(f.anis.size(), 4u);
    const Kind order[] = {Kind::LevelUp, Kind::Get, Kind::LevelUp, Kind::Get};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(f.anis[i].kind, order[i]) << i;
    EXPECT_EQ(f.anis[3].items[PlayerData::kMarrow].num, 3);
    EXPECT_EQ(f.grades.count, 2);
}

// The level follows the stars downwards too: a stored 4 with no stars becomes 1.
TEST(PlayerLevel, AFallPaysNothing) {
    LevelFixture f(0, 4);
    f.p.ops().updatePlayerLevel();
    EXPECT_EQ(f.p.d().playerLevel, 1);
    EXPECT_EQ(f.p.d().gold, 0);
    EXPECT_TRUE(f.anis.empty());
}

TEST(PlayerLevel, StaysInsideTheTable) {
    Progress probe;
    const int top = static_cast<int>(probe.config->playerLevels.size());
    // Every star of every level reaches the highest level but never the record after it.
    LevelFixture all(225);
    all.p.ops().updatePlayerLevel();
    EXPECT_EQ(all.p.d().playerLevel, top - 1);
    // A record from elsewhere with more stars than the game gives, or a level the table lacks.
    LevelFixture cheat(1 << 30, 99);
    cheat.p.ops().updatePlayerLevel();
    EXPECT_EQ(cheat.p.d().playerLevel, top);
    LevelFixture zero(0, 0);
    zero.p.ops().updatePlayerLevel();
    EXPECT_EQ(zero.p.d().playerLevel, 1);
}

TEST(PlayerLevel, LevelUpReachesLevelAchievements) {
    Progress probe;
    int k = -1, need = 0;
    for (size_t i = 0; i < probe.config->achieves.size(); ++i)
        if (probe.config->achieves[i].type == "level") {
            k = static_cast<int>(i);
            need = probe.config->achieves[i].condition;
            break;
        }
    // Stops here if the table has no "level" achievement, since k would still be -1 and is used as
    // an index below.
    ASSERT_GE(k, 0);
    LevelFixture f(probe.config->playerLevels[need - 1].starNeed);
    EXPECT_EQ(f.p.d().achieves[k].status, 0);  // the load does not evaluate "level"
    f.p.owner().start();
    f.p.ops().updatePlayerLevel();  // the level check at start does
    EXPECT_EQ(f.p.d().playerLevel, need);
    EXPECT_EQ(f.p.d().achieves[k].status, 1);
}

TEST(PropGift, BundlesGiveFixedProportions) {
    LevelFixture f(0);
    f.p.ops().addBundles(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.p.d().props[i].number, 0);

    f.p.ops().addBundles(5);
    EXPECT_TRUE(f.anis.empty());  // giving shows nothing by itself: the giver presents it
    // Proportions are 1:1:2:2 for the first four props; prop 4, the marrow, is not part of a
    // bundle.
    const int want[] = {5, 5, 10, 10};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.p.d().props[i].number, want[i]);
    EXPECT_EQ(f.p.d().props[4].number, 0);
}

}  // namespace
}  // namespace tarvo::test
