// The game controller: star rating, gold, totals, the countdown with its fail, the hint markers
// and the input rules around the intro.
#include "PlayFixture.h"

#include "play/Countdown.h"
#include "play/FinishRules.h"

#include <climits>
#include <cmath>

namespace tarvo::test {
namespace {

class ControllerTest : public PlayTest {};

TEST(StarRating, ThresholdsAndTolerance) {
    struct Case {
        int cur, best, claimed, stars;
    };
    for (Case c : {Case{10, 10, 0, 3}, {11, 10, 0, 2}, {13, 10, 0, 2}, {14, 10, 0, 1}, {2, 2, 0, 3}, {3, 2, 0, 1},
                   {11, 10, 5, 3}, {12, 10, 9, 2}, {12, 10, 10, 3}, {0, 0, 0, 3}}) {
        EXPECT_EQ(HrdBlockGame::starsFor(c.cur, c.best, c.claimed), c.stars)
            << c.cur << " steps, best " << c.best << ", " << c.claimed << " claimed";
    }
}

TEST(FinishRules, StarsGoldAndFreshnessFromTheRunsFigures) {
    struct Case {
        RunFigures run;
        RunResult want;
    };
    const Case cases[] = {
        {{.curStep = 10, .bestStep = 10, .claimedAchievements = 0, .playerLevel = 1, .timeLeft = 1.f}, {3, 23, 100}},
        {{.curStep = 13, .bestStep = 10, .claimedAchievements = 0, .playerLevel = 4, .timeLeft = 0.456f}, {2, 27, 46}},
        {{.curStep = 60, .bestStep = 10, .claimedAchievements = 5, .playerLevel = 4, .timeLeft = 0.001f}, {1, 22, 1}},
        {{.curStep = 12, .bestStep = 10, .claimedAchievements = 10, .playerLevel = 2, .timeLeft = 0.f}, {3, 26, 0}},
        // A level far beyond the table does not wrap the gold around.
        {{.curStep = 1, .bestStep = 1, .claimedAchievements = 0, .playerLevel = INT_MAX, .timeLeft = 0.5f},
         {3, INT_MAX, 50}},
    };
    for (const Case& c : cases) {
        const RunResult r = FinishRules::finish(c.run);
        EXPECT_EQ(r.stars, c.want.stars) << c.run.curStep << "/" << c.run.bestStep;
        EXPECT_EQ(r.gold, c.want.gold) << "level " << c.run.playerLevel;
        EXPECT_EQ(r.fresh, c.want.fresh) << "time left " << c.run.timeLeft;
    }
}

TEST_F(ControllerTest, FinishWritesStarsFreshnessGoldAndTotals) {
    startLevel(0, 0, 1);
    auto& menu = data().countries[0].menus[0];
    menu.stars[1] = 3;
    data().playerLevel = 4;
    run().restoreSteps(run().bestSteps() + 100);  // a 1-star run over a 3-star item
    ctl().progress->setValue(0.456f);
    int gold = data().gold, saves = data().saveNum;
    ctl().playFinishGame();
    EXPECT_EQ(data().gold, gold + 22);
    EXPECT_EQ(menu.stars[1], 3);
    EXPECT_EQ(menu.fresh[1], 46);
    EXPECT_EQ(data().starNum, 3);
    EXPECT_GE(data().saveNum, saves + 1);
    EXPECT_TRUE(onStack(ui().uiPass));
}

TEST_F(ControllerTest, CrownsCountFullMenusAndTotalsNeverDecrease) {
    start();
    auto& menus = data().countries[0].menus;
    for (auto& s : menus[0].stars) s = 3;
    ctl().storeStarAndCrown();
    EXPECT_EQ(data().starNum, 9);
    EXPECT_EQ(data().crownNum, 1);
    menus[0].stars[0] = 1;
    ctl().storeStarAndCrown();
    EXPECT_EQ(data().starNum, 9);
    EXPECT_EQ(data().crownNum, 1);
}

TEST_F(ControllerTest, TheFailScreenComesOnThe101stTick) {
    startLevel(2, 0, 0);  // France: one tick per second
    // restart waits 10 s (1.6 s of it already run by the start), then ticks once a second.
    game->runSeconds(8.4 + 100.5);
    EXPECT_GT(ctl().progress->value(), 0.f);
    EXPECT_FALSE(onStack(ui().uiFail));
    game->runSeconds(1.0);
    EXPECT_EQ(ctl().progress->value(), 0.f);
    EXPECT_TRUE(onStack(ui().uiFail));
}

TEST_F(ControllerTest, PauseStopsTheBarAndContinueResumesIt) {
    startLevel(2, 0, 0);
    game->runSeconds(8.4 + 5.5);
    float p = ctl().progress->value();
    EXPECT_NEAR(p, 0.95f, 1e-4);
    ctl().pauseTiming();
    game->runSeconds(10);
    EXPECT_EQ(ctl().progress->value(), p);
    ctl().continueTiming(0);
    game->runSeconds(3.05);
    EXPECT_NEAR(ctl().progress->value(), p - 0.03f, 1e-4);
}

TEST_F(ControllerTest, HintMarkersFollowTheBarAndTheSteps) {
    startLevel(0, 0, 0);
    data().props[PlayerData::kWater].unlock = data().props[PlayerData::kIce].unlock = true;
    auto shown = [&](int i) { return ctl().propTips[size_t(i)]->visibleSelf(); };
    game->runFrames(1);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(2));
    ctl().progress->setValue(0.5f);
    run().restoreSteps(run().bestSteps() + 5);
    game->runSeconds(9);  // the countdown runs again
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
    ctl().progress->setValue(0.4f);
    ctl().pauseTiming();
    game->runFrames(1);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(2));
}

TEST_F(ControllerTest, HintMarkersStandOnlyAtShownControls) {
    startLevel(0, 0, 0);
    auto shown = [&](int i) { return ctl().propTips[size_t(i)]->visibleSelf(); };
    // Time runs low and the run is far over its best: every marker is due.
    ctl().progress->setValue(0.3f);
    run().restoreSteps(run().bestSteps() + 6);
    data().props[PlayerData::kWater].unlock = data().props[PlayerData::kIce].unlock = false;
    game->runSeconds(9);  // the countdown runs again after the intro
    EXPECT_FALSE(shown(0));  // ice locked: its button is hidden
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));  // water likewise
    data().props[PlayerData::kWater].unlock = data().props[PlayerData::kIce].unlock = true;
    game->runFrames(2);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(2));
    ui().uiGame->find("tip")->hide();
    game->runFrames(1);
    EXPECT_FALSE(shown(1));
}

TEST_F(ControllerTest, PressesDuringTheIntroAreIgnored) {
    start();
    std::string err;
    ASSERT_TRUE(startLevelOption(*game, 0, 0, 0, err));
    if (!ui().uiStack.empty()) {
        ASSERT_EQ("", script("tap uiNotice/card/play"));
    }
    clearProps();
    ASSERT_TRUE(ctl().run().animating());
    ASSERT_EQ("", script("drag 0 3 0"));
    EXPECT_EQ(run().steps(), 0);
    game->runSeconds(1.6);
    EXPECT_FALSE(ctl().run().animating());
    ASSERT_EQ("", script("drag 0 1 0"));
    EXPECT_EQ(run().steps(), 1);
    EXPECT_TRUE(data().guide[0]);
}

TEST_F(ControllerTest, ASolvedLevelIsNeverFailedAndItsBarRunsThroughTheExitSlide) {
    const struct {
        int country, menu;
        int mostTicks;  // in the 1.5 s slide: a tick every 2 s in Italy, every second in France
    } levels[] = {{0, 1, 1}, {2, 0, 2}};
    for (const auto& l : levels) {
        startLevel(l.country, l.menu, 0);
        game->runSeconds(12);  // past the start delay, the bar runs
        ASSERT_TRUE(ctl().gaming);
        ASSERT_LT(ctl().progress->value(), 1.f);
        // Solved by hints, a step every half second: the frame the target reaches the gate is
        // where its exit slide begins.
        for (int f = 0; f < 60 * 30 && !stage().isGameFinished(); ++f) {
            if (f % 30 == 0) ctl().autoFinish();
            game->runFrames(1);
        }
        ASSERT_TRUE(stage().isGameFinished());
        ASSERT_TRUE(ctl().gaming);
        const float left = ctl().progress->value();
        game->runSeconds(2.2);  // the target slides out, the freshness is stored, the pass screen opens
        ASSERT_TRUE(onStack(ui().uiPass));
        const float stored = ctl().progress->value();
        const int ticks = int(std::lround((left - stored) / Countdown::kTick));
        EXPECT_GE(ticks, l.mostTicks - 1) << l.country;
        EXPECT_LE(ticks, l.mostTicks) << l.country;
        int& fresh = data().countries[l.country].menus[l.menu].fresh[0];
        EXPECT_EQ(fresh, FinishRules::freshFor(stored)) << l.country;
        const int kept = fresh;
        game->runSeconds(220);  // waiting on the pass screen: the bar stands, nothing fails
        EXPECT_FALSE(onStack(ui().uiFail));
        EXPECT_EQ(ctl().progress->value(), stored);
        EXPECT_EQ(fresh, kept);
        game.reset();
    }
}

TEST_F(ControllerTest, APauseInTheStartDelayHoldsTheBarUntilContinue) {
    startLevel(2, 0, 0);
    ASSERT_EQ("", script("tap uiGame/pause\nwait 20"));  // past the end of the start delay
    EXPECT_FALSE(ctl().gaming);
    EXPECT_EQ(ctl().progress->value(), 1.f);
    ASSERT_EQ("", script("tap uiPause/card/continue\nwait 5.5"));
    EXPECT_NEAR(ctl().progress->value(), 0.95f, 1e-4);
}

TEST_F(ControllerTest, PausingDuringTheStartDelayLeavesOneCountdown) {
    startLevel(2, 0, 0);  // one tick of 0.01 a second once the countdown runs
    ASSERT_EQ("", script("tap uiGame/pause\nwait 1\ntap uiPause/card/continue"));
    game->runSeconds(10);  // past the intro's own resume
    ASSERT_TRUE(ctl().gaming);
    float p = ctl().progress->value();
    game->runSeconds(10);
    EXPECT_NEAR(p - ctl().progress->value(), 0.10f, 0.011f);
    // A pause shorter than a tick, then continue: still one chain.
    ASSERT_EQ("", script("tap uiGame/pause\nwait 0.3\ntap uiPause/card/continue"));
    p = ctl().progress->value();
    game->runSeconds(10);
    EXPECT_NEAR(p - ctl().progress->value(), 0.10f, 0.011f);
}

TEST_F(ControllerTest, ABrokenLevelLineIsReportedAndNothingPlays) {
    start();
    attachPlay(*game);
    ctl().parseLevelData.parseLevelData("{\"width\":6}\n");
    mission().level = 0;
    ui().switchMainUi(ui().uiGame);
    ctl().restart();
    EXPECT_FALSE(ctl().levelError().empty());
    EXPECT_TRUE(stage().isGameFinished());
    game->runSeconds(2);
}

TEST_F(ControllerTest, TheTargetSlidesOutAndTheFinishRunsOnce) {
    startLevel(0, 0, 0);
    int finished = 0;
    int goldBefore = data().gold;
    stage().blocks[0]->move(4, 2, 0.1f);  // onto the goal
    game->runFrames(7);                  // the settle animation ends
    EXPECT_TRUE(stage().isGameFinished());
    EXPECT_TRUE(stage().playLastMoveAni);
    Vec2 from = stage().lastAniStartPos;
    EXPECT_EQ(stage().lastAniTargetPos, from + Vec2(6, 0));
    game->runSeconds(1.4);
    EXPECT_EQ(data().gold, goldBefore);  // not yet
    game->runSeconds(0.2);
    if (data().gold != goldBefore) ++finished;
    int goldAfter = data().gold;
    game->runSeconds(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(data().gold, goldAfter);
    EXPECT_TRUE(onStack(ui().uiPass));
}

}  // namespace
}  // namespace tarvo::test
