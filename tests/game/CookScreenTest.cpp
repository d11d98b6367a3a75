// The cooking screen (gauges, marrow switch, tutorial marrow, the cooking animation) and the
// rain on the dish screen.

#include "KitchenFixture.h"
#include "cooking/UICook.h"
#include "cooking/UICountryMenu.h"
#include "platform/AdService.h"
#include "platform/Tracker.h"

#include <algorithm>

namespace tarvo::test {
namespace {

class CookScreenTest : public KitchenTest {
protected:
    // The mission is set before the switch, because the dish screen shows the dish that the
    // mission names.
    void openDish(int c, int m) {
        mission().country = c;
        mission().menu = m;
        ui().switchMainUi(ui().uiCountryMenus);
    }
    UICook& cook() { return screen<UICook>(ui().uiCook); }
    int marrow() { return data().props[PlayerData::kMarrow].number; }
};

TEST_F(CookScreenTest, GaugesStepWrapFreezeAndResume) {
    passDish(0, 0, 3, 0, 100);
    openDish(0, 0);
    ASSERT_EQ(script("tap uiCountryMenus/cook"), "");
    EXPECT_EQ(top(), "uiCook");
    cook().fireLevel = 5;
    // Zeroing the step timer makes the 0.22 s below hold exactly one step, wherever the timer
    // stood before.
    cook().tipTime = 0;
    game->runSeconds(0.22);
    EXPECT_EQ(cook().fireLevel, 1);  // 5 steps to 1
    ASSERT_EQ(script("tap uiCook/card/fire"), "");
    int frozen = cook().fireLevel, seasoning = cook().seasoningLevel;
    game->runSeconds(0.5);
    EXPECT_EQ(cook().fireLevel, frozen);
    // The seasoning gauge must keep moving, which shows that the tap froze only the fire gauge and
    // not the whole screen.
    EXPECT_NE(cook().seasoningLevel, seasoning);
    ASSERT_EQ(script("tap uiCook/card/fire"), "");
    cook().tipTime = 0;
    game->runSeconds(0.22);
    // The modulo covers the wrap: frozen at 3 gives 4, frozen at 5 gives 1.
    EXPECT_EQ(cook().fireLevel, frozen % 5 + 1);  // resumes from the frozen value
}

TEST_F(CookScreenTest, MarrowSwitchNeedsAMarrowAndTheTutorialGivesOnePerTimePress) {
    passDish(0, 0, 3, 0, 100);
    data().props[PlayerData::kMarrow].number = 0;
    // With this flag off the tutorial is still open, and the time button hands out marrows.
    data().guide[2] = false;
    openDish(0, 0);
    ui().pushUi(ui().uiCook, true);
    ASSERT_EQ(script("tap uiCook/card/marrow"), "");
    EXPECT_EQ(top(), "uiError");
    EXPECT_EQ(label("uiError/card/error"), "Lack of resources");
    EXPECT_FALSE(cook().marrow);
    // Waits until the error message is gone, so that the next taps reach the cooking screen.
    game->runSeconds(2.1);
    ASSERT_EQ(script("tap uiCook/card/time\ntap uiCook/card/time"), "");
    EXPECT_EQ(marrow(), 2);
    ASSERT_EQ(script("tap uiCook/card/marrow"), "");
    EXPECT_TRUE(cook().marrow);
    ASSERT_EQ(script("tap uiCook/card/marrow"), "");
    EXPECT_FALSE(cook().marrow);
    EXPECT_EQ(marrow(), 2);  // the switch spends nothing

    data().guide[2] = true;  // after the tutorial the time button gives nothing
    ASSERT_EQ(script("tap uiCook/card/time"), "");
    EXPECT_EQ(marrow(), 2);
}

TEST_F(CookScreenTest, BeginFreezesTheGaugesPlaysTheAnimationAndOpensTheResult) {
    passDish(0, 0, 3, 0, 100);
    openDish(0, 0);
    ui().pushUi(ui().uiCook, true);
    game->runFrames(5);
    ASSERT_EQ(script("tap uiCook/card/begin"), "");
    // Read straight after the tap; the same three values must still stand a second into the
    // animation.
    int f = cook().fireLevel, s = cook().seasoningLevel, t = cook().timeLevel;
    EXPECT_TRUE(data().guide[2]);
    game->runSeconds(1.0);
    EXPECT_EQ(top(), "uiCook");  // the animation plays over it
    EXPECT_EQ(std::make_tuple(cook().fireLevel, cook().seasoningLevel, cook().timeLevel), std::make_tuple(f, s, t));
    game->runSeconds(3.0);
    EXPECT_EQ(top(), "uiCookResult");
    // One entry on the stack means that the result took the place of the cooking screen instead of
    // lying on top of it.
    EXPECT_EQ(ui().uiStack.size(), 1u);
    // 2 is the fire target of this dish. A gauge stopped at 4 is two steps off and shows (5 - 2) *
    // 20 = 60.
    EXPECT_EQ(label("uiCookResult/card/playerinteraction0"),
              std::to_string((5 - std::abs(f - 2)) * 20));
    // passDish() stored a score of 0, so a positive one can only come from this cooking.
    EXPECT_GT(dish(0, 0).score, 0);
}

// The cooking screen is pushed directly, since the dish screen disables its cook button for such a
// dish. The 5 s wait is longer than the 4 s in which a valid dish reaches its result.
TEST_F(CookScreenTest, BeginOnADishWithoutStarsDoesNothing) {
    passDish(0, 0, 3, 0, 100);
    dish(0, 0).stars[1] = 0;
    openDish(0, 0);
    ui().pushUi(ui().uiCook, true);
    ASSERT_EQ(script("tap uiCook/card/begin\nwait 5"), "");
    EXPECT_EQ(top(), "uiCook");
    EXPECT_EQ(dish(0, 0).score, 0);
}

class RainTest : public CookScreenTest {
protected:
    // Counts the tracked "rain" events, so that a test can tell one from none or a repeat.
    int rainEvents() {
        const auto& ev = game->tracker().events();
        return int(std::count(ev.begin(), ev.end(), "rain"));
    }
};

TEST_F(RainTest, AWatchedVideoRainsPassedItemsUpTo100) {
    passDish(0, 0, 1, 10, 0);
    dish(0, 0).stars[2] = 0;
    // One item just below the limit, one empty, and one that has no star: they check the cap at
    // 100, the full climb and the exclusion.
    dish(0, 0).fresh = {99, 0, 30};
    openDish(0, 0);
    ASSERT_EQ(script("tap uiCountryMenus/cloud\ntap uiRain/card/watch"), "");
    // Tracked at the tap, before the video has ended.
    EXPECT_EQ(rainEvents(), 1);
    ASSERT_EQ(script("wait 3.2"), "");  // the video
    auto& menu = screen<UICountryMenu>(ui().uiCountryMenus);
    EXPECT_TRUE(menu.rain->active());
    EXPECT_EQ(top(), "uiNone");
    EXPECT_NE(script("tap uiCountryMenus/start"), "");  // input is blocked while it rains
    EXPECT_EQ(dish(0, 0).fresh[0], 100);
    game->runSeconds(5.0);
    EXPECT_FALSE(menu.rain->active());
    EXPECT_TRUE(ui().uiStack.empty());
    EXPECT_EQ(dish(0, 0).fresh[0], 100);
    EXPECT_EQ(dish(0, 0).fresh[1], 100);
    EXPECT_EQ(dish(0, 0).fresh[2], 30);  // no star, no rain
    EXPECT_EQ(label("uiCountryMenus/content/row1/card/freshness"), "Freshness 100");
    EXPECT_TRUE(ui().uiCountryMenus->findAs<Button>("cook")->enabled() == false);  // item 2 has no star
}

// The rain does not stop early when there is nothing to fill. 51 steps of 0.04 s make 2.04 s, so
// it is still running at 1.9 s and over by 3.4 s. rainStart() is called directly, without the
// dialog or the video.
TEST_F(RainTest, AFullDishStillRainsFor51Steps) {
    passDish(0, 0, 2, 10, 100);
    openDish(0, 0);
    auto& menu = screen<UICountryMenu>(ui().uiCountryMenus);
    menu.rainStart();
    game->runSeconds(1.9);
    EXPECT_TRUE(menu.rain->active());
    game->runSeconds(1.5);
    EXPECT_FALSE(menu.rain->active());
    EXPECT_FLOAT_EQ(menu.rainingTime, 51 * 0.04f);
    for (int f : dish(0, 0).fresh) EXPECT_EQ(f, 100);
}

TEST_F(RainTest, NoVideoShowsTheMessageAndStillTracks) {
    game->adService().setAvailable(false);
    passDish(0, 0, 1, 10, 0);
    openDish(0, 0);
    ASSERT_EQ(script("tap uiCountryMenus/cloud\ntap uiRain/card/watch"), "");
    EXPECT_EQ(top(), "uiError");
    EXPECT_EQ(label("uiError/card/error"), "No ads. Please Wait...");
    // The event counts the request, not a video that was watched.
    EXPECT_EQ(rainEvents(), 1);
    game->runSeconds(2.5);
    EXPECT_EQ(top(), "uiRain");  // the dialog stays
}

}  // namespace
}  // namespace tarvo::test
