/*
 * Tests the achievements screen by playing it through scripted input and then reading labels, the
 * player record and the shared animation queue. script() gives back an empty string when each step
 * worked, so a non-empty result is how a test proves that a control could not be tapped. Claims
 * take game time: a banner runs first and payment follows, so the waits between the checks are
 * part of what is tested. Several tests set the record directly to reach a state without playing
 * for it.
 */
#include "KitchenFixture.h"

#include "rewards/AchieveAni.h"
#include "rewards/UIAchieve.h"
#include "rewards/VeachieveItem.h"
#include "platform/AniQueue.h"
#include "screens/GetTipAni.h"

namespace tarvo::test {
namespace {

// Shared shortcuts into the screen and the record. open() begins from the main screen and runs one
// frame before a test touches the rows. banner() is null when no banner is up, which the tests use
// to tell whether one is still running.
class AchievementsTest : public KitchenTest {
protected:
    UIAchieve& achieve() { return screen<UIAchieve>(ui().uiAchieve); }
    void open() {
        ui().switchMainUi(ui().uiMain);
        ui().pushUi(ui().uiAchieve, true);
        game->runFrames(1);
    }
    int status(int k) { return data().achieves[k].status; }
    Node* banner() { return achieve().achieveContent->find("banner"); }
    int marrow() { return data().props[PlayerData::kMarrow].number; }
};

// The first level of the game solved in its best count of steps, from the dish screen.
TEST_F(AchievementsTest, AGoalReachedByPlayIsClaimedOncePerTapPair) {
    // The run below can only satisfy this goal if it is the "fooditems" one with condition 1, so a
    // change in the config stops the test here instead of failing later for no clear reason.
    ASSERT_EQ(ctx().config.achieves[0].type, "fooditems");
    ASSERT_EQ(ctx().config.achieves[0].condition, 1);
    ui().switchMainUi(ui().uiCountryMenus);
    ui().startGame(0, 0, 0);
    ASSERT_EQ(script("tap uiNotice/card/play\nwait 4\ndrag 0 3 0\nwait 5"), "");
    ASSERT_EQ(dish(0, 0).stars[0], 3);
    EXPECT_EQ(status(0), 1) << "claimable right after the run that reached it";

    // Taken after the level but before the claim, so the differences checked below belong to the
    // claim.
    const int gold = data().gold, saves = data().saveNum;
    game->runSeconds(3);  // the level's own reward tips
    open();
    // Each goal shows how far it is: the reached one its full count, the next one the way to 15.
    EXPECT_EQ(label("uiAchieve/card/growth/content/row0/progress"), "1/1");
    ASSERT_EQ(ctx().config.achieves[1].condition, 15);
    EXPECT_EQ(label("uiAchieve/card/growth/content/row1/progress"), "1/15");
    // Both taps land before the first banner has ended, while the goal still has status 1. The
    // second one must therefore be refused later, when its turn in the queue comes, and not by the
    // state of the row.
    ASSERT_EQ(script("tap uiAchieve/card/growth/content/row0/receive\ntap uiAchieve/card/growth/content/row0/receive"), "");
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(static_cast<AchieveAni*>(banner())->text->text, ctx().config.achieves[0].name);
    EXPECT_EQ(data().saveNum, saves + 1) << "counted when the banner shows";
    EXPECT_EQ(data().gold, gold) << "paid when the banner ends";
    game->runSeconds(3.3);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(status(0), 2);
    EXPECT_EQ(data().gold, gold + 200);
    EXPECT_EQ(label("uiAchieve/card/growth/content/row0/progress"), "") << "received: the Done mark says it";
    game->runSeconds(5);  // the second tap's entry and the reward tip
    EXPECT_EQ(data().gold, gold + 200);
    EXPECT_EQ(data().saveNum, saves + 1);
    // A refused entry must still release the queue, or later animations would never get their
    // turn.
    EXPECT_FALSE(game->aniQueue().playing);
    EXPECT_TRUE(game->aniQueue().aniQueue.empty());
    EXPECT_NE(logText().find("i=0"), std::string::npos);
}

TEST_F(AchievementsTest, ClosingDuringTheBannerPaysAndLetsTheQueueGoOn) {
    // Status 1 is claimable and 2 is received; setting it here avoids having to play for the third
    // goal.
    data().achieves[2].status = 1;
    const int gold = data().gold;
    open();
    ASSERT_EQ(script("frames 1\ntap uiAchieve/card/growth/content/row2/receive\nframes 3"), "");
    ASSERT_NE(banner(), nullptr);
    // Closes the screen a few frames into the banner. Status and gold are checked with no further
    // frames run, so the payment has to happen during the close itself.
    ui().popUi();
    EXPECT_EQ(status(2), 2);
    EXPECT_EQ(data().gold, gold + 200);
    bool ran = false;
    // An entry holds the queue until it calls completedAni(), so this probe runs only if the
    // interrupted banner and the reward tip have both let go.
    game->aniQueue().pushQueue([&] {
        ran = true;
        game->aniQueue().completedAni();
    });
    game->runSeconds(3);  // the reward tip, then the next entry
    EXPECT_TRUE(ran);
    open();
    EXPECT_EQ(label("uiAchieve/card/growth/content/row2/complete/text"), "Done");
}

TEST_F(AchievementsTest, DishTiersSilverThenGoldOneMarrowEach) {
    // Gold earned before silver was claimed: silver leads straight to gold-claimable.
    data().dishAchieves[1] = {1, 2, data().dishAchieves[1].startlevel};
    // A baseline, because the test counts one marrow per tier: m0 + 1 after silver and m0 + 2
    // after gold.
    const int m0 = marrow();
    open();
    ASSERT_EQ(script("tap uiAchieve/card/dishTab\ntap uiAchieve/card/vegetable/vecontent/row1/receive\n"
                     "tap uiAchieve/card/vegetable/vecontent/row1/receive"),
              "");
    EXPECT_EQ(static_cast<AchieveAni*>(banner())->text->text, "Sliver");
    game->runSeconds(3.4);
    EXPECT_EQ(data().dishAchieves[1].status, 3);
    EXPECT_EQ(marrow(), m0 + 1);
    // By now the status is 3, which is claimable, yet the second tap was made for silver. It must
    // not take the gold tier, so both marrow and status stay as they are.
    game->runSeconds(4);  // the second tap of silver claims nothing
    EXPECT_EQ(marrow(), m0 + 1);
    EXPECT_EQ(data().dishAchieves[1].status, 3);
    ASSERT_EQ(script("tap uiAchieve/card/vegetable/vecontent/row1/receive\nwait 3.4"), "");
    EXPECT_EQ(data().dishAchieves[1].status, 4);
    EXPECT_EQ(marrow(), m0 + 2);
    EXPECT_EQ(label("uiAchieve/card/vegetable/vecontent/row1/complete/text"), "Done");
}

TEST_F(AchievementsTest, RowsShowEveryDishStatus) {
    // The row is built without a screen and used again for each case, so init() has to replace
    // what the case before it left behind.
    VeachieveItem row;
    struct Case {
        int status;
        const char* bg;
        const char* receiveBg;
        bool claim;
    } cases[] = {
        {0, "ui.achieve.dish.bg.0", "emoji:🔒", true}, {1, "ui.achieve.dish.bg.0", "emoji:🦴", true},
        {2, "ui.achieve.dish.bg.1", "emoji:🔒", true}, {3, "ui.achieve.dish.bg.1", "emoji:🦴", true},
        {4, "ui.achieve.dish.bg.2", "emoji:🔒", false},
    };
    // The background follows status / 2: 0 and 1 give bg.0, 2 and 3 give bg.1, 4 gives bg.2. Odd
    // statuses have something to claim and show the bone, even ones the lock. Only at 4 does the
    // Done mark replace the button.
    for (const Case& c : cases) {
        row.init("Soup", c.status, 4);
        EXPECT_EQ(row.bg->picture, c.bg) << c.status;
        EXPECT_EQ(row.receive->picture, c.receiveBg) << c.status;
        EXPECT_EQ(row.receive->visibleSelf(), c.claim) << c.status;
        EXPECT_EQ(row.complete->visibleSelf(), !c.claim) << c.status;
        EXPECT_EQ(row.num->text, "4");
    }
}

TEST_F(AchievementsTest, DishRowsLeadToUnlockedDishesOnly) {
    open();
    ASSERT_EQ(script("tap uiAchieve/card/dishTab\ntap uiAchieve/card/vegetable/vecontent/row2/open"), "");
    EXPECT_EQ(top(), "uiError");
    EXPECT_EQ(label("uiError/card/error"), "Level has not been unlocked");
    // Gives the error card time to go away, so that the next tap reaches the row beneath.
    game->runSeconds(2.5);
    // Row 1 stands for menu 1 of country 0, so unlocking that dish is what makes its row lead
    // somewhere.
    dish(0, 1).locked = false;
    ASSERT_EQ(script("tap uiAchieve/card/vegetable/vecontent/row1/open"), "");
    EXPECT_EQ(base(), "uiCountryMenus");
    EXPECT_EQ(mission().country, 0);
    EXPECT_EQ(mission().menu, 1);
    // Going to a dish must also close the achievements pop-up, not just change the base screen
    // under it.
    EXPECT_TRUE(ui().uiStack.empty());
}

TEST_F(AchievementsTest, PagesOfSevenRows) {
    open();
    const int rows = int(ctx().config.achieves.size());
    // Rounds up: 7 goals fill one page, 8 need two and 15 need three. Rows keep their number in
    // the whole list, so row7 is the first row of the second page.
    EXPECT_EQ(achieve().pageCount(), (rows + 6) / 7);
    EXPECT_NE(script("tap uiAchieve/card/growth/content/row7/receive"), "") << "row 7 is on the second page";
    ASSERT_EQ(script("tap uiAchieve/card/next\ntap uiAchieve/card/growth/content/row7/receive"), "");
    EXPECT_EQ(label("uiAchieve/card/page"), "2 / " + std::to_string(achieve().pageCount()));
    // From the second page the first tap on prev works and the second has nowhere to go, which
    // makes the script fail.
    EXPECT_NE(script("tap uiAchieve/card/prev\ntap uiAchieve/card/prev"), "") << "no page before the first";
}

TEST_F(AchievementsTest, TheWheelAndADragOnTheRowsTurnThePages) {
    open();
    ASSERT_GE(achieve().pageCount(), 2);
    // The pointer position is taken from the scroll area itself, so the test holds if the card's
    // layout moves.
    const Vec2 rows = ui().uiAchieve->find("card/scroll")->toWorld({0, 0});
    const std::string at = std::to_string(rows.x) + " " + std::to_string(rows.y);
    // Toward the player is the next page, away the one before; none beyond the first.
    ASSERT_EQ(script("move " + at + "\nwheel -1"), "");
    EXPECT_EQ(achieve().page(), 1);
    // Three notches back from the second page must stop at page 0.
    ASSERT_EQ(script("wheel 3"), "");
    EXPECT_EQ(achieve().page(), 0);
    // Dragging the rows up a page's length turns to the next; a press and release without a
    // drag turns none.
    ASSERT_EQ(script("press " + at + "\nmove " + std::to_string(rows.x) + " " + std::to_string(rows.y + 1.6f) +
                     "\nrelease\npress " + at + "\nrelease"),
              "");
    EXPECT_EQ(achieve().page(), 1);
    EXPECT_EQ(label("uiAchieve/card/page"), "2 / " + std::to_string(achieve().pageCount()));
}

TEST_F(AchievementsTest, KeysTurnThePages) {
    open();
    const int last = achieve().pageCount() - 1;
    ASSERT_GE(last, 1);
    // Each step starts from the page the one before it left. With three pages the sequence is 2,
    // 2, 1, 0, 0, 1, 0, which tries both ends for keys that would go past them.
    const struct {
        const char* key;
        int page;
    } steps[] = {{"end", last}, {"pagedown", last}, {"up", last - 1}, {"home", 0},
                 {"pageup", 0}, {"down", 1},       {"pageup", 0}};
    for (const auto& s : steps) {
        ASSERT_EQ(script(std::string("key ") + s.key), "");
        EXPECT_EQ(achieve().page(), s.page) << s.key;
    }
}

}  // namespace
}  // namespace tarvo::test
