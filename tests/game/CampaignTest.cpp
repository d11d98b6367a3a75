/*
 * Checks the campaign from two sides: first the rule that picks the entrance button from the date,
 * the stored level and the last day played, then runs through the real screens. A run goes from
 * openEntrance() to a tap on the offered button, then solve() for the board, then a tap that
 * closes the pass screen and lands back on the entrance over the main screen. In the long test the
 * player record outlives restartAt(), so later levels build on earlier steps. script() returns an
 * empty string when its taps succeed, which is why its result is compared with "".
 */
#include "KitchenFixture.h"

#include "platform/AdService.h"
#include "play/HrdBlockGame.h"
#include "progress/CampaignProgress.h"
#include "rewards/UIActiveEntrance.h"
#include "screens/GetTipAni.h"
#include "screens/GiftAni.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

using A = CampaignProgress::Action;

// The shipped campaign: five levels, ending 2027-03-31.
class CampaignTest : public KitchenTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The clock must be in options before start(), so that the game boots on this date. From 1
        // March 10:00 there are 29 whole days to the end for 5 levels, so no catch-up is due after
        // the first one.
        options.now = makeLocalTime(2027, 3, 1, 10);
        start();
        game->runFrames(2);
        data().guide[0] = true;  // past the first level: the main screen leaves the mission alone
    }
    const Config& cfg() { return ctx().config; }
    UIActiveEntrance& entrance() { return screen<UIActiveEntrance>(ui().uiActive); }
    // The main screen's campaign button.
    void openEntrance() {
        // The main screen goes in first as the base under the entrance. The active flag marks
        // campaign mode and is set before the entrance opens.
        ui().switchMainUi(ui().uiMain);
        data().active = true;
        ui().pushUi(ui().uiActive, true);
        game->runFrames(1);
    }
    // Plays the campaign level on the board to its end with the hint steps.
    void solve() {
        auto* ctl = dynamic_cast<HrdBlockGame*>(ui().hrdBlockGame);
        // A fatal assertion leaves only this helper; the calling test runs on and fails at its own
        // next check.
        ASSERT_TRUE(ctl);
        game->runSeconds(2);  // the intro
        // At most 400 rounds of 20 frames, so a board that never finishes fails the assertion
        // below instead of hanging the test.
        for (int i = 0; i < 400 && !ui().stageProbe->finished(); ++i) {
            ctl->autoFinish();
            game->runFrames(20);
        }
        ASSERT_TRUE(ui().stageProbe->finished());
        game->runSeconds(4.5);  // the target slides out, the gold tip shows
    }
    // Names the first visible button of the three, with " (off)" added when it is visible but
    // disabled, so one string checks both the choice and its state.
    std::string shown() {
        for (int i = 0; i < 3; ++i)
            if (entrance().button[i]->visibleSelf())
                return std::string(entrance().button[i]->name()) + (entrance().button[i]->enabled() ? "" : " (off)");
        return "none";
    }
};

TEST_F(CampaignTest, RemainingDaysAndTheActionOffered) {
    // The cases further down are worked out for five levels, so another length stops the test
    // here.
    ASSERT_EQ(CampaignProgress::levelCount(cfg()), 5);
    EXPECT_FALSE(cfg().campaignEnd);
    // Days are whole days up to midnight at the start of 31 March, rounded down and not towards
    // zero. Half a day before gives 0, six hours after gives -1, and 10.5 days after gives -11.
    struct Days {
        LocalTime today;
        int want;
    } days[] = {
        {makeLocalTime(2027, 3, 21), 10},       {makeLocalTime(2027, 3, 30, 12), 0},
        {makeLocalTime(2027, 3, 31), 0},        {makeLocalTime(2027, 3, 31, 6), -1},
        {makeLocalTime(2027, 4, 10, 12), -11},  {makeLocalTime(2027, 3, 28, 23, 59), 2},
    };
    for (const Days& d : days) EXPECT_EQ(CampaignProgress::getActiveRemainDay(cfg(), d.today), d.want) << formatDateTime(d.today);

    const LocalTime never = minLocalTime();
    // Once today's level is played, the catch-up is offered only if fewer whole days remain than
    // levels. On 25 March at 21:00 there are 5 days for 5 levels, so Play is just disabled; on 26
    // March at 09:00 there are 4, so Resign appears. With all levels done the reward takes over,
    // whatever the date of the last play.
    struct Case {
        const char* what;
        LocalTime now;
        int level;
        LocalTime last;
        bool received;
        A want;
        int levelAfter;
    } cases[] = {
        {"fresh player", makeLocalTime(2027, 3, 1, 10), 0, never, false, A::Play, 0},
        {"played yesterday", makeLocalTime(2027, 3, 21, 9), 2, makeLocalTime(2027, 3, 20, 22), false, A::Play, 2},
        {"10 days, 5 to play", makeLocalTime(2027, 3, 21, 9), 0, makeLocalTime(2027, 3, 21, 8), false, A::PlayDisabled, 0},
        {"5 days, 5 to play", makeLocalTime(2027, 3, 25, 21), 0, makeLocalTime(2027, 3, 25, 20), false, A::PlayDisabled, 0},
        {"4 days, 5 to play", makeLocalTime(2027, 3, 26, 9), 0, makeLocalTime(2027, 3, 26, 8), false, A::Resign, 0},
        {"3 days, 5 to play", makeLocalTime(2027, 3, 28, 9), 0, makeLocalTime(2027, 3, 28, 8), false, A::Resign, 0},
        {"after the end", makeLocalTime(2027, 4, 2, 9), 4, makeLocalTime(2027, 4, 2, 8), false, A::Resign, 4},
        {"all done", makeLocalTime(2027, 3, 21, 9), 5, makeLocalTime(2027, 3, 21, 8), false, A::Receive, 5},
        {"collected", makeLocalTime(2027, 3, 21, 9), 5, never, true, A::ReceiveDisabled, 5},
        {"level beyond N", makeLocalTime(2027, 3, 21, 9), 9, never, false, A::Receive, 5},
        {"level below 0", makeLocalTime(2027, 3, 21, 9), -3, never, false, A::Play, 0},
    };
    // buttonActive() also writes a clamped level back to the record, so 9 becomes 5 and -3 becomes
    // 0. Each case sets all three inputs again, so nothing carries over from the one before.
    for (const Case& c : cases) {
        data().activeLevel = c.level;
        data().lastActiveDay = c.last;
        data().activeReceive = c.received;
        EXPECT_EQ(CampaignProgress::buttonActive(cfg(), data(), c.now), c.want) << c.what;
        EXPECT_EQ(data().activeLevel, c.levelAfter) << c.what;
    }
    EXPECT_NE(logText().find("activeLevel 9 is outside 0..5; clamped"), std::string::npos);
}

TEST_F(CampaignTest, OneLevelADayThenACatchUpByVideoThenTheFeast) {
    // The normal selection that the campaign must leave as it was.
    data().preSelCountry = 1;
    data().preSelMenu = 2;
    data().preSelMenuItem = 3;
    mission().country = 1;
    mission().menu = 2;
    mission().menuItem = 3;
    // A snapshot of every dish record, compared after the first campaign level to show that it
    // left them alone.
    const auto starsBefore = PlayerData::toJson(data())["countries"];

    openEntrance();
    EXPECT_EQ(shown(), "play");
    EXPECT_EQ(label("uiActive/card/progress"), "0 / 5 dishes");
    ASSERT_EQ(script("tap uiActive/card/play"), "");
    EXPECT_EQ(base(), "uiGame") << "a campaign level starts without the attempt notice";
    EXPECT_TRUE(ui().uiStack.empty());
    solve();
    EXPECT_EQ(top(), "uiCampaignPass");
    ASSERT_EQ(script("tap uiCampaignPass/card/close"), "");
    EXPECT_EQ(base(), "uiMain");
    EXPECT_EQ(top(), "uiActive");
    EXPECT_EQ(data().activeLevel, 1);
    // Only the date part is compared, as the clock runs on while the level is played.
    EXPECT_EQ(formatDateTime(data().lastActiveDay).substr(0, 10), "2027-03-01");
    EXPECT_EQ(data().preSelCountry, 1);
    EXPECT_EQ(data().preSelMenu, 2);
    EXPECT_EQ(data().preSelMenuItem, 3);
    EXPECT_EQ(mission().country, 1);
    EXPECT_EQ(mission().menu, 2);
    EXPECT_EQ(mission().menuItem, 3);
    auto starsAfter = PlayerData::toJson(data())["countries"];
    for (auto& c : starsAfter)
        for (auto& m : c["menus"]) m.erase("gamePlayed");  // a campaign run spends an attempt
    auto starsWant = starsBefore;
    for (auto& c : starsWant)
        for (auto& m : c["menus"]) m.erase("gamePlayed");
    EXPECT_EQ(starsAfter, starsWant) << "no stars or freshness from a campaign level";
    EXPECT_EQ(shown(), "play (off)") << "one level a day while days are enough";
    EXPECT_EQ(entrance().images[0]->picture, entrance().foodItemCompleted[0]);
    EXPECT_NE(entrance().images[1]->picture, entrance().foodItemCompleted[1]);

    // The next day: level 2.
    restartAt(makeLocalTime(2027, 3, 2, 9));
    openEntrance();
    EXPECT_EQ(shown(), "play");
    ASSERT_EQ(script("tap uiActive/card/play"), "");
    solve();
    ASSERT_EQ(script("tap uiCampaignPass/card/close"), "");
    EXPECT_EQ(data().activeLevel, 2);

    // Two days before the end, three levels to go: catch up by video, after today's level.
    restartAt(makeLocalTime(2027, 3, 29, 9));
    openEntrance();
    ASSERT_EQ(script("tap uiActive/card/play"), "");
    solve();
    ASSERT_EQ(script("tap uiCampaignPass/card/close"), "");
    EXPECT_EQ(data().activeLevel, 3);
    // At 09:00 on 29 March one whole day is left for two levels, and 1 < 2 brings up the catch-up
    // button.
    EXPECT_EQ(shown(), "resign");
    game->adService().setAvailable(false);
    ASSERT_EQ(script("tap uiActive/card/resign"), "");
    EXPECT_EQ(top(), "uiError");
    EXPECT_EQ(label("uiError/card/error"), "No ads. Please Wait...");
    EXPECT_EQ(data().activeLevel, 3);
    // Gives the error message time to go away before the button under it is tapped again.
    game->runSeconds(2.5);
    game->adService().setAvailable(true);
    ASSERT_EQ(script("tap uiActive/card/resign\nwait 4"), "");
    EXPECT_EQ(base(), "uiGame") << "the video's end starts the next campaign level";
    solve();
    ASSERT_EQ(script("tap uiCampaignPass/card/close"), "");
    EXPECT_EQ(data().activeLevel, 4);

    // The last level, then the feast once.
    data().activeLevel = 5;
    game->runFrames(1);
    EXPECT_EQ(shown(), "receive");
    int before[5];
    // Amounts are taken just before the reward, so that only its own gain is measured.
    for (int i = 0; i < 5; ++i) before[i] = data().props[i].number;
    game->runSeconds(8);  // earlier reward tips
    ASSERT_EQ(script("tap uiActive/card/receive\nframes 2"), "");
    const int gain[5] = {5, 5, 10, 10, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(data().props[i].number - before[i], gain[i]) << i;
    EXPECT_TRUE(data().activeReceive);
    EXPECT_EQ(shown(), "receive (off)");
    // The disabled button refuses the tap, so the reward cannot be collected twice.
    EXPECT_NE(script("tap uiActive/card/receive"), "");
    EXPECT_TRUE(game->giftAni().active());
    game->runSeconds(4.5);
    EXPECT_TRUE(game->giftAni().active()) << "the feast's gift shows for 5 s";
    game->runSeconds(1);
    EXPECT_FALSE(game->giftAni().active());
    const auto& rows = game->getTipAni().rows();
    // Fatal on purpose, because the loop below indexes five rows.
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[size_t(i)]->number->text, std::to_string(gain[i]));
}

// Play being offered again, still enabled, shows that leaving neither raises the level nor uses up
// the day.
TEST_F(CampaignTest, LeavingALevelFromThePauseReturnsToTheEntranceUncounted) {
    data().preSelCountry = 2;
    data().preSelMenu = 1;
    openEntrance();
    ASSERT_EQ(script("tap uiActive/card/play\nwait 2\ntap uiGame/pause\ntap uiPause/card/menu"), "");
    EXPECT_EQ(base(), "uiMain");
    EXPECT_EQ(top(), "uiActive");
    EXPECT_EQ(data().activeLevel, 0);
    EXPECT_EQ(data().preSelCountry, 2);
    EXPECT_EQ(data().preSelMenu, 1);
    EXPECT_EQ(shown(), "play");
}

}  // namespace
}  // namespace tarvo::test
