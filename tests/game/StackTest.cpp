// The pop-up stack as a player meets it around a level: the back key, the message pop-up over
// other pop-ups, closing a pop-up that is not on top, and refused level starts.

#include "KitchenFixture.h"
#include "platform/SoundMgr.h"
#include "flow/UIError.h"
#include "play/HrdBlockGame.h"
#include "rewards/UIShop.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace tarvo::test {
namespace {

class StackTest : public KitchenTest {
protected:
    // A level of Bruschetta in play, its start delay over.
    HrdBlockGame& play() {
        ui().startGame(0, 0, 0);
        EXPECT_EQ(script("tap uiNotice/card/play\nwait 11"), "");
        auto* run = dynamic_cast<HrdBlockGame*>(ui().getGame());
        EXPECT_TRUE(run && run->gaming);
        return *run;
    }
    std::vector<std::string> stack() {
        std::vector<std::string> out;
        for (Screen* s : ui().uiStack) out.push_back(ui().fieldName(s));
        return out;
    }
    int effectPlays() {
        int n = 0;
        for (auto& p : ctx().sound.sources) n += p->plays();
        return n;
    }
};

TEST_F(StackTest, TheBackKeyNeverClosesAScreen) {
    struct Case {
        const char* what;
        const char* open;  // script lines from a running level
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"shop opened by an empty power-up", "tap uiGame/prop1", {"uiShop"}},
        {"pause screen", "tap uiGame/pause", {"uiPause"}},
        {"attempt notice from the pause screen", "tap uiGame/pause\ntap uiPause/card/retry", {"uiNotice"}},
        {"tip dialog", "tap uiGame/tip", {"uiTip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().switchMainUi(ui().uiCountryGroup);
        data().props[1].number = 0;
        data().tips = 0;
        dish(0, 0).gamePlayed[0] = 0;  // attempts of the day for each case
        HrdBlockGame& run = play();
        ASSERT_EQ(script(c.open), "");
        ASSERT_EQ(stack(), c.stack);
        float bar = run.progress->value();
        ASSERT_EQ(script("key back\nwait 3"), "");  // one press: the exit notice only
        EXPECT_EQ(stack(), c.stack);
        EXPECT_EQ(base(), "uiGame");
        EXPECT_FALSE(run.gaming);
        EXPECT_EQ(run.progress->value(), bar);
        EXPECT_FALSE(game->engine().quitting());
    }
    // The pause screen's own handler still resumes the run, and the shop opened from the pause
    // screen afterwards leaves the countdown alone until the pause is closed.
    ui().switchMainUi(ui().uiCountryGroup);
    data().props[1].number = 0;
    dish(0, 0).gamePlayed[0] = 0;
    HrdBlockGame& run = play();
    ASSERT_EQ(script("tap uiGame/prop1\nkey back\nwait 2\ntap uiShop/card/close\nframes 2"), "");
    EXPECT_TRUE(run.gaming);
    ASSERT_EQ(script("tap uiGame/pause\ntap uiPause/card/shop\ntap uiShop/card/close\nframes 2"), "");
    EXPECT_EQ(stack(), std::vector<std::string>{"uiPause"});
    EXPECT_FALSE(run.gaming);
    ASSERT_EQ(script("key back\nframes 5\nkey back\nframes 2"), "");  // twice: the game quits
    EXPECT_TRUE(game->engine().quitting());
}

TEST_F(StackTest, TheMessageTakesNoTapsAndItsTimerClosesOnlyItself) {
    // The shop's close button under "Lack of resources" closes the shop.
    data().gold = 0;
    ui().pushUi(ui().uiShop, false);
    game->runSeconds(1);
    ASSERT_EQ(script("tap uiShop/card/offer0"), "");
    ASSERT_EQ(stack(), (std::vector<std::string>{"uiShop", "uiError"}));
    ASSERT_EQ(script("wait 0.5\ntap uiShop/card/close"), "");
    EXPECT_EQ(stack(), std::vector<std::string>{"uiError"});
    EXPECT_TRUE(ui().uiError->active());
    game->runSeconds(1.6);
    EXPECT_TRUE(stack().empty());

    // "Lack of Refresh Card" on the notice of a paused run: closing the notice resumes the run
    // once and the notice goes.
    HrdBlockGame& run = play();
    data().props[6].number = 0;
    ASSERT_EQ(script("tap uiGame/pause\ntap uiPause/card/retry"), "");
    ASSERT_EQ(stack(), std::vector<std::string>{"uiNotice"});
    ASSERT_EQ(script("tap uiNotice/card/refresh"), "");
    ASSERT_EQ(stack(), (std::vector<std::string>{"uiNotice", "uiError"}));
    ASSERT_EQ(script("tap uiNotice/card/close\nframes 2"), "");
    EXPECT_EQ(stack(), std::vector<std::string>{"uiError"});
    EXPECT_TRUE(run.gaming);
    game->runSeconds(2.1);
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(run.gaming);

    // A pop-up pushed while the message shows outlives the message's timer.
    screen<UIError>(ui().uiError).setErrorText("Network Error");
    ui().pushUi(ui().uiError, false);
    game->runSeconds(1);
    ui().pushUi(ui().uiPlayer, false);
    game->runSeconds(1.1);
    EXPECT_EQ(stack(), std::vector<std::string>{"uiPlayer"});
    EXPECT_TRUE(ui().uiPlayer->active());
    EXPECT_FALSE(ui().uiError->active());
}

TEST_F(StackTest, ClosingAPopupRemovesItsOwnEntryWhereverItStands) {
    ui().pushUi(ui().uiPlayer, false);
    ui().pushUi(ui().uiShop, false);
    ui().popUi(ui().uiPlayer);
    EXPECT_EQ(stack(), std::vector<std::string>{"uiShop"});
    EXPECT_FALSE(ui().uiPlayer->active());
    EXPECT_TRUE(ui().uiShop->active());
    ui().popUi(ui().uiPlayer);  // no entry left: nothing happens
    EXPECT_EQ(stack(), std::vector<std::string>{"uiShop"});
}

TEST_F(StackTest, ARefusedStartChangesNothing) {
    ui().switchMainUi(ui().uiCountryGroup);
    const std::string before = game->dump()["data"].dump() + game->dump()["mission"].dump();
    struct Case {
        int c, m, k;
    };
    for (Case c : {Case{-1, 0, 0}, {3, 0, 0}, {0, -1, 0}, {0, 99, 0}, {0, 0, -1}, {0, 0, 3}, {1, 2, 50}}) {
        ui().startGame(c.c, c.m, c.k);
        EXPECT_EQ(game->dump()["data"].dump() + game->dump()["mission"].dump(), before)
            << c.c << "/" << c.m << "/" << c.k;
        EXPECT_TRUE(ui().uiStack.empty());
        EXPECT_EQ(base(), "uiCountryGroup");
    }
}

TEST_F(StackTest, FailScreenTogglesClickOncePerTap) {
    ui().pushUi(ui().uiFail, true);
    game->runFrames(1);
    for (const char* toggle : {"uiFail/card/music", "uiFail/card/sound"}) {
        int plays = effectPlays();
        ASSERT_EQ(script(std::string("tap ") + toggle), "");
        EXPECT_EQ(effectPlays(), plays + 1) << toggle;
    }
}

TEST_F(StackTest, ATapSoundsOnceAndShowingSoundsNothing) {
    data().props[PlayerData::kMarrow].number = 10;
    data().gold = 5000;
    data().name = "Gil";  // nothing opens by itself over the main screen
    for (auto&& p : data().plot) p = true;
    for (auto&& g : data().guide) g = true;
    data().signDay = "2026-05-01T08:00:00";  // signed in today
    struct Case {
        const char* what;
        const char* lines;
        int plays;
    };
    const Case cases[] = {
        {"the campaign button", "tap uiMain/active\nframes 2", 1},
        {"the campaign card closed", "tap uiActive/card/close\nframes 2", 1},
        {"a dish, the backpack opened", "tap uiMain/start\nframes 30\ntap uiCountryGroup/content/tile0\nframes 30\ntap uiBackpackIcon/icon\nframes 2", 3},
        {"the cooker tab: its tab clicks, the panel shown adds nothing", "tap uiBackpack/card/upgradeTab\nframes 5", 1},
        {"a cooker slot", "tap uiBackpack/card/upgradebag/panel/upgrade/slot1\nframes 5", 1},
        {"a purchase: the click and the upgrade's own sound", "tap uiBackpack/card/upgradebag/panel/upgrade/buy\nwait 1", 2},
    };
    ui().switchMainUi(ui().uiMain);
    game->runFrames(2);
    for (const Case& c : cases) {
        const int plays = effectPlays();
        ASSERT_EQ(script(c.lines), "") << c.what;
        EXPECT_EQ(effectPlays() - plays, c.plays) << c.what;
    }
}

}  // namespace
}  // namespace tarvo::test
