// The HUD, the pause pop-up and the dialogs around a level run.
#include "PlayFixture.h"

#include "play/PlayScreens.h"
#include "play/UIGame.h"
#include "play/UIPause.h"
#include "screens/ExitGame.h"
#include "play/UIQuitTip.h"
#include "play/UITip.h"
#include "screens/togglebtn.h"

namespace tarvo::test {
namespace {

// Drives the screens by script, tapping nodes by their path, and checks the screen stack, the
// labels and what the run and the saved data then hold. A dialog over the level stops the
// countdown, seen as gaming turning false, and closing it must start it again; tests of this first
// run nine seconds so that the countdown is going. Values written straight into the saved data or
// the mission reach the controls with the next frame, so a frame is run between such a write and
// its check.
class ScreensTest : public PlayTest {
protected:
    UIGame& hud() { return *ui().get<UIGame>(); }
    std::string label(const std::string& path) {
        auto j = dumpJson();
        return j["labels"].contains(path) ? j["labels"][path].get<std::string>() : std::string("<none>");
    }
};

TEST_F(ScreensTest, ControllerMarkersSitOverThePlayScreensButtons) {
    // The controller places the time bar and the hint markers, the play screen the clock and the
    // buttons: each marker must stand right above its button, the bar beside the clock.
    startLevel(0, 0, 0);
    Node& screen = hud();
    // Compares nodes by their origins in world space, since markers and buttons may have different
    // parents. A missing node fails the test but still returns a point, so the remaining pairs are
    // checked too.
    auto at = [&](const char* path) {
        Node* n = screen.find(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? n->toWorld({0, 0}) : Vec2{};
    };
    const struct {
        const char* marker;
        const char* button;
    } pairs[] = {{"play/hint0", "prop3"}, {"play/hint1", "tip"}, {"play/hint2", "prop2"}};
    for (const auto& p : pairs) {
        Vec2 m = at(p.marker), b = at(p.button);
        EXPECT_NEAR(m.x, b.x, 1e-4f) << p.marker;
        EXPECT_GT(m.y, b.y) << p.marker;
        EXPECT_LT(m.y - b.y, 1.0f) << p.marker;
    }
    Vec2 bar = at("play/timeBar"), clock = at("clock");
    EXPECT_NEAR(bar.y, clock.y, 1e-4f);
    // Half the width is taken off the bar's middle to get its left edge: a bar 3 wide at x = 2
    // would begin at 0.5. That edge must lie right of the clock's origin.
    EXPECT_GT(bar.x - screen.find("play/timeBar")->size().x / 2, clock.x);
}

TEST_F(ScreensTest, HudShowsStepsLevelAndLevelButtonsStayInsideTheDish) {
    startLevel(0, 0, 0);
    ASSERT_EQ("", script("drag 0 1 0\nwait 0.3"));
    EXPECT_EQ(label("uiGame/steps0/text"), "1/3");
    EXPECT_EQ(label("uiGame/level"), "PART\n1");
    EXPECT_FALSE(hud().btnPrevLevel->enabled());
    EXPECT_TRUE(hud().btnNextLevel->enabled());
    // Next level, confirmed: item 1 of the same dish.
    ASSERT_EQ("", script("tap uiGame/levelNext"));
    ASSERT_TRUE(onStack(ui().uiQuitTip));
    ASSERT_EQ("", script("tap uiQuitTip/card/yes"));
    // The attempt notice does not have to appear, so it is answered only when it is on top.
    if (!ui().uiStack.empty() && ui().uiStack.back() == ui().uiNotice) {
        ASSERT_EQ("", script("tap uiNotice/card/play"));
    }
    EXPECT_EQ(mission().menuItem, 1);
    EXPECT_EQ(run().steps(), 0);
    game->runSeconds(1.6);
    EXPECT_TRUE(hud().btnPrevLevel->enabled());
    // The last item of the dish: no next level.
    mission().menuItem = 2;
    // No level is loaded here: the button follows the mission's item number alone.
    game->runFrames(1);
    EXPECT_FALSE(hud().btnNextLevel->enabled());
}

TEST_F(ScreensTest, LevelChangeAnswersNoAndClosesFirst) {
    startLevel(0, 1, 1);
    auto* quit = ui().get<UIQuitTip>();
    std::vector<std::pair<bool, bool>> answers;  // (answer, dialog still stacked)
    // This callback takes the place of a real level change, so the item is still 1 at the end. It
    // notes whether the dialog is on the stack at the moment of the answer; false both times means
    // the dialog closes before it answers. One init serves both showings.
    quit->init([&](bool yes) { answers.emplace_back(yes, onStack(quit)); });
    ui().pushUi(quit, true);
    ASSERT_EQ("", script("tap uiQuitTip/card/no"));
    ui().pushUi(quit, true);
    ASSERT_EQ("", script("tap uiQuitTip/card/yes"));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(false, false));
    EXPECT_EQ(answers[1], std::make_pair(true, false));
    EXPECT_EQ(mission().menuItem, 1);
}

TEST_F(ScreensTest, HintWithoutTipsOpensTheTipDialogAndClosingResumesOnce) {
    startLevel(2, 0, 0);
    game->runSeconds(9);
    ASSERT_TRUE(ctl().gaming);
    data().tips = 0;
    ASSERT_EQ("", script("tap uiGame/tip"));
    EXPECT_TRUE(onStack(ui().uiTip));
    EXPECT_FALSE(ctl().gaming);
    EXPECT_EQ(label("uiTip/card/tipNum"), "x0");
    float p = ctl().progress->value();
    game->runSeconds(3);
    EXPECT_EQ(ctl().progress->value(), p);
    ASSERT_EQ("", script("tap uiTip/card/close"));
    EXPECT_FALSE(onStack(ui().uiTip));
    game->runSeconds(3.05);
    // The bar loses 0.03 in about three seconds, or 0.01 a second. Had closing the dialog started
    // a second countdown beside the first, the loss would be about 0.06.
    EXPECT_NEAR(ctl().progress->value(), p - 0.03f, 1e-4);  // one chain, not two
    // With tips, a hint spends one and moves; after the goal it spends one and moves nothing.
    data().tips = 2;
    ASSERT_EQ("", script("tap uiGame/tip"));
    EXPECT_EQ(data().tips, 1);
    EXPECT_EQ(run().steps(), 1);
    stage().gameFinished = true;
    ASSERT_EQ("", script("tap uiGame/tip"));
    EXPECT_EQ(data().tips, 0);
    EXPECT_EQ(run().steps(), 1);
}

// Takes the shop's place in the UI and only counts the calls, so a test can tell one gift from two
// without any payment being made.
class CountingShop final : public Screen, public PlayShop {
public:
    CountingShop() : Screen("uiShop", Kind::Popup) {}
    void setGaming() override { ++gamingCalls; }
    void payVideoGift() override { ++gifts; }
    int gamingCalls = 0;
    int gifts = 0;
};

TEST_F(ScreensTest, TipVideoPaysOneGiftWhenAVideoIsLoaded) {
    startLevel(0, 0, 0);
    // The UI owns the shop from here on; the pointer kept is only for reading its counters. It
    // goes in after startLevel, because the UI it joins belongs to the started game.
    auto* shop = ui().install(ui().uiShop, std::make_unique<CountingShop>());
    data().tips = 0;
    ASSERT_EQ("", script("tap uiGame/tip\ntap uiTip/card/video\nwait 5"));
    EXPECT_EQ(shop->gifts, 1);
}

TEST_F(ScreensTest, TipVideoDoesNothingWithoutAVideo) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // startLevel starts the game with these settings.
    std::ofstream(userDir / "no-video.json") << R"({"ads": {"videoAvailable": false}})";
    options.settingsFile = userDir / "no-video.json";
    startLevel(0, 0, 0);
    auto* shop = ui().install(ui().uiShop, std::make_unique<CountingShop>());
    data().tips = 0;
    ASSERT_EQ("", script("tap uiGame/tip\ntap uiTip/card/video\nwait 5"));
    EXPECT_EQ(shop->gifts, 0);
    EXPECT_EQ(ui().uiStack.back(), ui().uiTip);  // no message either
}

TEST_F(ScreensTest, PauseContinueRetryAndSettings) {
    startLevel(2, 0, 0);
    game->runSeconds(9);
    ASSERT_EQ("", script("tap uiGame/pause"));
    EXPECT_TRUE(onStack(ui().uiPause));
    EXPECT_FALSE(ctl().gaming);
    ASSERT_EQ("", script("tap uiPause/card/music"));
    // The switches are independent: turning the music off leaves the effects on.
    EXPECT_FALSE(data().musicOn);
    EXPECT_TRUE(data().effectOn);
    // The desktop cannot vibrate: no Vibration switch is offered.
    EXPECT_EQ(script("tap uiPause/card/shake"), "script:1: uiPause/card/shake is not visible");
    EXPECT_FALSE(ui().uiPause->find("card/shakeLabel")->visibleSelf());
    EXPECT_TRUE(data().shakeOn);
    ASSERT_EQ("", script("tap uiPause/card/continue"));
    EXPECT_FALSE(onStack(ui().uiPause));
    game->runFrames(2);
    EXPECT_TRUE(ctl().gaming);
    // Retry: the step counter is 0 before the attempt notice shows.
    ASSERT_EQ("", script("drag 0 1 0\nwait 0.3\ntap uiGame/pause\ntap uiPause/card/retry"));
    EXPECT_EQ(run().steps(), 0);
    EXPECT_TRUE(onStack(ui().uiNotice));
    ASSERT_EQ("", script("tap uiNotice/card/play"));
    game->runSeconds(1.6);
    // The drag had moved block 0 one column to the right; column 0 shows that the retry rebuilt
    // the starting layout.
    EXPECT_EQ(stage().blockCells()[0].first, 0);
}

TEST_F(ScreensTest, PowerUpControlsAppearOnceUnlockedAndShowTheirStock) {
    startLevel(0, 0, 0);
    EXPECT_FALSE(hud().propControls[2]->visibleSelf());
    data().props[2].unlock = true;
    data().props[2].number = 3;
    game->runFrames(1);
    EXPECT_TRUE(hud().propControls[2]->visibleSelf());
    EXPECT_EQ(label("uiGame/prop2/num"), "3");
    EXPECT_EQ(hud().propNumBgs[2]->picture, hud().propNumBg[0]);
    // Unlocking shows the control for good: it stays visible when the flag is taken back, and with
    // nothing in stock its number gets the second background.
    data().props[2].unlock = false;
    data().props[2].number = 0;
    game->runFrames(1);
    EXPECT_TRUE(hud().propControls[2]->visibleSelf());
    EXPECT_EQ(hud().propNumBgs[2]->picture, hud().propNumBg[1]);
}

// The first press of back only shows the notice, and a second quits while it is still fading.
// After 1.1 seconds the notice is idle again, so the next press counts as a first one; the last
// two, half a second apart, fall within one showing.
TEST_F(ScreensTest, BackTwiceQuitsOnlyWhileTheNoticeShows) {
    start();
    ExitGame* exit = nullptr;
    // The notice is looked up by its type among the UI's direct children; without the check below,
    // a null pointer would be used.
    for (auto& c : ui().children())
        if (auto* e = dynamic_cast<ExitGame*>(c.get())) exit = e;
    ASSERT_NE(exit, nullptr);
    game->runFrames(2);
    EXPECT_EQ(exit->Show->text, "Press again to quit the game");
    EXPECT_EQ(exit->Show->color.a, 0);
    ASSERT_EQ("", script("key back"));
    EXPECT_TRUE(exit->fading);
    EXPECT_GT(exit->Show->color.a, 200);
    game->runSeconds(1.1);  // faded: idle again
    EXPECT_FALSE(exit->fading);
    EXPECT_EQ(exit->startFadingTimep, 0);
    EXPECT_FALSE(game->engine().quitting());
    ASSERT_EQ("", script("key back\nwait 0.5\nkey back"));
    EXPECT_TRUE(game->engine().quitting());
}

TEST_F(ScreensTest, MusicSwitchFollowsTheSavedSettingAndFlipsOnEveryTap) {
    start();
    data().musicOn = false;
    auto& sw = ui().baseScreen()->make<togglebtn>(ctx().progress, "musicSwitch");
    // The switch was made after the setting was changed, and this frame lets it pick the setting
    // up. The taps further down need no frame: setting and picture change within onTap.
    game->runFrames(1);
    EXPECT_FALSE(sw.curActive);
    EXPECT_EQ(sw.image->picture, sw.inactive);
    sw.onTap();
    EXPECT_TRUE(data().musicOn);
    EXPECT_EQ(sw.image->picture, sw.active);
    sw.onTap();
    EXPECT_FALSE(data().musicOn);
}

}  // namespace
}  // namespace tarvo::test
