// The cooking result on the save record: best score and cook level, total score, the unlocks,
// rewards, freshness consumed, the gift pop-ups, and old records with indices past the tables.

#include "KitchenFixture.h"
#include "cooking/UICook.h"
#include "cooking/UICookResult.h"
#include "platform/AniQueue.h"
#include "screens/GetTipAni.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

class CookResultTest : public KitchenTest {
protected:
    // Cooks dish (c, m) with the gauges stopped on its targets (or `off` steps above them).
    void cook(int c, int m, bool marrow = false, int off = 0) {
        mission().country = c;
        mission().menu = m;
        ui().switchMainUi(ui().uiCountryMenus);
        const auto& f = ctx().config.countries[c].foods[m].factors;
        result().setRun({{std::max(1, f[0]) + off, std::max(1, f[1]), std::max(1, f[2])}, marrow});
        ui().pushUi(ui().uiCookResult, true);
    }
    UICookResult& result() { return screen<UICookResult>(ui().uiCookResult); }
    int props0to3() {
        int n = 0;
        for (int k = 0; k < 4; ++k) n += data().props[k].number;
        return n;
    }
};

TEST_F(CookResultTest, APerfectFirstDishScoresRecordsUnlocksAndConsumesFreshness) {
    passDish(0, 0, 3, 0, 100);
    int gold = data().gold, saveNum = data().saveNum, total = data().score;
    cook(0, 0);
    EXPECT_EQ(label("uiCookResult/card/scoreText"), "100");
    EXPECT_EQ(label("uiCookResult/card/cookLevelText"), "Excellent");
    EXPECT_EQ(label("uiCookResult/card/playerinteraction0"), "100");
    EXPECT_EQ(label("uiCookResult/card/content/row0/desc"), "freshness: 100\n stars: 3");
    EXPECT_EQ(dish(0, 0).score, 100);
    EXPECT_EQ(dish(0, 0).cooklevel, 5);
    EXPECT_EQ(data().score, total + 100);
    EXPECT_EQ(data().saveNum, saveNum + 1);
    EXPECT_EQ(data().gold, gold + 20);  // the register at level 0
    EXPECT_FALSE(dish(0, 1).locked);
    for (int f : dish(0, 0).fresh) EXPECT_EQ(f, 50);
    // The gold is presented through the queue.
    game->runFrames(3);
    EXPECT_TRUE(game->getTipAni().active());
}

TEST_F(CookResultTest, MarrowBoostAfterTheGradeAndALowerResultKeepsTheBest) {
    passDish(0, 0, 3, 0, 0);
    cook(0, 0, true);  // 60 before the boost
    EXPECT_EQ(label("uiCookResult/card/cookLevelText"), "Normal");
    EXPECT_EQ(label("uiCookResult/card/scoreText"), "80");
    EXPECT_EQ(dish(0, 0).cooklevel, 3);
    EXPECT_EQ(dish(0, 0).score, 80);

    // A worse cooking still pays and still uses up freshness, but the best stays.
    passDish(0, 0, 1, 80, 0);
    dish(0, 0).fresh[0] = 51;
    dish(0, 0).fresh[1] = 50;
    dish(0, 0).fresh[2] = 100;
    int gold = data().gold, total = data().score, saveNum = data().saveNum;
    cook(0, 0, false, 2);
    EXPECT_LT(result().lastScore().score, 80);
    EXPECT_EQ(dish(0, 0).score, 80);
    EXPECT_EQ(dish(0, 0).cooklevel, 3);
    EXPECT_EQ(data().score, total);
    EXPECT_EQ(data().saveNum, saveNum);
    EXPECT_EQ(data().gold, gold + 20);
    EXPECT_EQ(dish(0, 0).fresh[0], 1);
    EXPECT_EQ(dish(0, 0).fresh[1], 0);
    EXPECT_EQ(dish(0, 0).fresh[2], 50);
}

TEST_F(CookResultTest, NoRewardMeansNoTipAndTheQueueMovesOn) {
    tables().cookerUpgrade[1].level[0].effect = 0;  // no gold, and the pantry draws 0 props
    passDish(0, 0, 3, 10, 100);
    int props = props0to3();
    cook(0, 0);
    bool ran = false;
    game->aniQueue().pushQueue([&] {
        ran = true;
        game->aniQueue().completedAni();
    });
    game->runFrames(4);
    EXPECT_FALSE(game->getTipAni().active());
    EXPECT_TRUE(ran);
    EXPECT_EQ(props0to3(), props);

    // The pantry at level 2 draws two props.
    data().upgrades[0].level = 2;
    cook(0, 0);
    EXPECT_EQ(props0to3(), props + 2);
}

TEST_F(CookResultTest, UpgradeCardGiftOnlyOnTheFirstCookingOfTheTutorialDish) {
    passDish(0, 1, 1, 0, 50);
    int cards = data().props[PlayerData::kUpgradeCard].number;
    cook(0, 1);
    game->runSeconds(0.6);
    EXPECT_EQ(top(), "uiUpgradeCard");
    EXPECT_EQ(data().props[PlayerData::kUpgradeCard].number, cards + 1);
    game->runSeconds(2.0);  // the reward tip over it
    ASSERT_EQ(script("tap uiUpgradeCard/card/close"), "");
    EXPECT_EQ(top(), "uiCookResult");

    passDish(0, 1, 1, 30, 50);  // cooked before: no gift
    cook(0, 1);
    game->runSeconds(0.6);
    EXPECT_EQ(top(), "uiCookResult");
}

TEST_F(CookResultTest, TheLastDishUnlocksNothingAndBadIndicesAreRefused) {
    const auto& cs = ctx().config.countries;
    int c = int(cs.size()) - 1, m = int(cs[c].foods.size()) - 1;
    passDish(c, m, 3, 0, 100);
    auto before = PlayerData::toJson(data());
    cook(c, m);
    EXPECT_EQ(dish(c, m).score, 100);
    for (int k = 0; k < int(cs.size()); ++k)
        for (int d = 0; d < int(cs[k].foods.size()); ++d)
            EXPECT_EQ(dish(k, d).locked, before["countries"][k]["menus"][d]["locked"].get<bool>()) << k << "/" << d;
    game->runSeconds(2.1);  // the reward tip
    ASSERT_EQ(script("tap uiCookResult/card/next"), "");  // no next dish: back to the country screen
    EXPECT_EQ(base(), "uiCountryGroup");

    // An old record's upgrade level past the table is taken as the top level.
    data().upgrades[1].level = 99;
    passDish(0, 0, 3, 0, 100);
    int gold = data().gold;
    cook(0, 0);
    EXPECT_EQ(data().gold, gold + ctx().config.cookerUpgrade[1].level.back().effect);
    EXPECT_NE(logText().find("cooker 1 at level 99"), std::string::npos);

    // A mission on a dish the record lacks changes nothing.
    mission().menu = 42;
    int total = data().score;
    EXPECT_FALSE(result().getScore());
    EXPECT_EQ(data().score, total);
}

}  // namespace
}  // namespace tarvo::test
