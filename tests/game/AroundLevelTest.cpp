// The attempt notice, the pass and fail screens, the player badge and panel, the backpack.

#include "KitchenFixture.h"
#include "cooking/UIFail.h"
#include "cooking/UIPass.h"
#include "cooking/UIPassExcellent.h"
#include "play/HrdBlockGame.h"
#include "rewards/PropItem.h"
#include "rewards/UIBackpack.h"
#include "rewards/UINotice.h"
#include "rewards/UIShop.h"
#include "flow/UIError.h"

namespace tarvo::test {
namespace {

// The tests here share one pattern: toDish or startGame puts the kitchen into a known place, the
// player record and mission are edited directly, and script() then taps controls by path as a
// player would. An empty string from script() means every step worked; other text is the reason it
// stopped. Results are read back through base() for the main screen, top() for the pop-up over it
// ("" when there is none), label() for shown text, and the record itself. Where a screen follows
// the record frame by frame, a frame has to run between the edit and the check.
class AroundLevelTest : public KitchenTest {
protected:
    // Country and menu must be set before the switch, because the dish screen is shown for the
    // dish the mission names at that moment.
    void toDish(int c, int m) {
        mission().country = c;
        mission().menu = m;
        ui().switchMainUi(ui().uiCountryMenus);
        game->runFrames(1);
    }
    std::string message() { return screen<UIError>(ui().uiError).errorText; }
};

TEST_F(AroundLevelTest, ThreeAttemptsADayThenRefreshCards) {
    toDish(0, 0);
    ui().startGame(0, 0, 1);
    EXPECT_EQ(top(), "uiNotice");
    EXPECT_EQ(label("uiNotice/card/text"), "Remaining attempts today: 3");
    // Each round plays once, goes back to the dish and opens the notice again, so after three
    // rounds a fourth notice is open and shows 3 - 3 = 0.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(script("tap uiNotice/card/play"), "") << i;
        EXPECT_EQ(base(), "uiGame");
        ui().switchMainUi(ui().uiCountryMenus);
        ui().startGame(0, 0, 1);
    }
    EXPECT_EQ(label("uiNotice/card/text"), "Remaining attempts today: 0");
    EXPECT_NE(script("tap uiNotice/card/play"), "");  // disabled
    EXPECT_EQ(dish(0, 0).gamePlayed[1], 3);
    EXPECT_EQ(dish(0, 0).gamePlayed[0], 0);  // other items count on their own

    // No card: the button looks not yet available, a tap gives a message, the notice stays.
    data().props[PlayerData::kRefreshCard].number = 0;
    game->runFrames(1);
    // These two buttons are never put on a screen. They only supply the fill of each style, so the
    // test compares looks without repeating colour values.
    Button waiting("w", "", {1, 1}), offer("o", "", {1, 1});
    applyStyle(waiting, ButtonStyle::Waiting);
    applyStyle(offer, ButtonStyle::Offer);
    auto* refresh = ui().uiNotice->findAs<Button>("card/refresh");
    EXPECT_EQ(refresh->fill, waiting.fill);
    ASSERT_EQ(script("tap uiNotice/card/refresh"), "");
    EXPECT_EQ(message(), "Lack of Refresh Card");
    EXPECT_EQ(base(), "uiCountryMenus");
    // The message goes away by itself within this time, which leaves the notice on top again.
    game->runSeconds(2.5);
    EXPECT_EQ(top(), "uiNotice");

    data().props[PlayerData::kRefreshCard].number = 1;
    game->runFrames(1);
    EXPECT_EQ(refresh->fill, offer.fill);
    ASSERT_EQ(script("tap uiNotice/card/refresh"), "");
    EXPECT_EQ(base(), "uiGame");
    EXPECT_EQ(data().props[PlayerData::kRefreshCard].number, 0);
    // The card buys a single run and leaves the day's count alone: it is still 3, so the next
    // notice again offers 0 attempts.
    EXPECT_EQ(dish(0, 0).gamePlayed[1], 3);
    ui().switchMainUi(ui().uiCountryMenus);
    ui().startGame(0, 0, 1);
    EXPECT_EQ(label("uiNotice/card/text"), "Remaining attempts today: 0");

    // Opened from a paused run, closing clears the flag; closing otherwise just closes.
    auto& notice = screen<UINotice>(ui().uiNotice);
    // The flag is set by hand here, without a paused run behind it; the last test of the class
    // goes through the real pause screen.
    notice.setGaming(true);
    ASSERT_EQ(script("tap uiNotice/card/close"), "");
    EXPECT_FALSE(notice.gaming);
    EXPECT_EQ(top(), "");
}

TEST_F(AroundLevelTest, PassScreenMovesAllowanceAndContinue) {
    auto& pass = screen<UIPass>(ui().uiPass);
    struct Case {
        int received;
        const char* text;
    };
    // Every five received achievements allow one extra move, rounded down: 4 / 5 gives none, 5 / 5
    // gives 1 and 14 / 5 gives 2.
    for (const Case& k : {Case{4, "Move 25/20"}, Case{5, "Move 25(-1)/20"}, Case{14, "Move 25(-2)/20"}}) {
        // Status 2 counts as received and 1 does not. Every entry is rewritten in each case, so
        // nothing carries over from the case before.
        for (size_t i = 0; i < data().achieves.size(); ++i) data().achieves[i].status = int(i) < k.received ? 2 : 1;
        pass.init({.stars = 2, .steps = 25, .bestSteps = 20});
        EXPECT_EQ(pass.textMove->text, k.text);
    }
    // The star objects count from 0, so a two-star result shows indices 0 and 1 and hides 2.
    EXPECT_TRUE(pass.objStars[1]->visibleSelf());
    EXPECT_FALSE(pass.objStars[2]->visibleSelf());

    toDish(0, 0);
    ui().pushUi(ui().uiPass, true);
    // Changed after the screen is pushed, so the label has to follow the record while the screen
    // is open.
    data().tips = 4;
    game->runFrames(1);
    EXPECT_EQ(label("uiPass/card/txtTipNum"), "x4");

    // Next, on the plain pass screen and on the tip-gift one that stands in for it: the next
    // item while the dish has an item without a star, else back to the dish, also at the
    // dish's last item and at the country's last dish.
    const struct {
        int menu, item;
        std::vector<int> stars;
        const char* base;
        const char* top;
        // The item the mission should hold after the tap. It equals the starting item when the
        // player is sent back to the dish, and moves from 0 to 1 in the first case, where items 1
        // and 2 have no star.
        int nextItem;
    } cases[] = {
        {0, 0, {2, 0, 0}, "uiGame", "uiNotice", 1},
        {0, 2, {2, 1, 3}, "uiCountryMenus", "", 2},
        {0, 2, {3, 3, 3}, "uiCountryMenus", "", 2},
        {5, 4, {3, 3, 3, 3, 3}, "uiCountryMenus", "", 4},
    };
    // The name serves both as the key for field() and as the first part of the tap path, so the
    // two pass screens run through identical cases.
    for (const char* screenName : {"uiPass", "uiPassExcellent"}) {
        for (const auto& k : cases) {
            toDish(0, k.menu);
            ui().switchMainUi(ui().uiGame);  // the level just passed
            mission().menuItem = k.item;
            dish(0, k.menu).stars = k.stars;
            ui().pushUi(ui().field(screenName), true);
            ASSERT_EQ(script(std::string("tap ") + screenName + "/card/continue"), "") << screenName;
            EXPECT_EQ(base(), k.base) << screenName << " item " << k.item;
            EXPECT_EQ(top(), k.top) << screenName << " item " << k.item;
            EXPECT_EQ(mission().menuItem, k.nextItem) << screenName;
        }
    }

    ui().pushUi(ui().uiPass, true);
    ASSERT_EQ(script("tap uiPass/card/shop"), "");
    EXPECT_EQ(top(), "uiShop");
}

TEST_F(AroundLevelTest, TipGiftOncePerDish) {
    toDish(0, 2);
    ui().pushUi(ui().uiPassExcellent, true);
    game->runFrames(1);
    auto& ex = screen<UIPassExcellent>(ui().uiPassExcellent);
    int before = data().tips;
    ASSERT_EQ(script("tap uiPassExcellent/card/gift"), "");
    // The gift varies between 3 and 9, so the amount is taken from the change in tips and reused
    // for the label and the repeat check.
    int paid = data().tips - before;
    EXPECT_GE(paid, 3);
    EXPECT_LE(paid, 9);
    EXPECT_TRUE(dish(0, 2).giftFetched);
    EXPECT_EQ(label("uiPassExcellent/card/tipReward/num"), "+" + std::to_string(paid));
    game->runSeconds(1.2);
    EXPECT_FALSE(ex.tipReward->visibleSelf());
    EXPECT_FALSE(ex.giftButton->visibleSelf());
    // The button is hidden by now and cannot be tapped, so the handler is called directly: it must
    // itself refuse to pay a second time.
    ex.onBtnClickGift();
    EXPECT_EQ(data().tips - before, paid);
}

TEST_F(AroundLevelTest, FailSwitchesFollowTheRecord) {
    auto& fail = screen<UIFail>(ui().uiFail);
    ui().pushUi(ui().uiFail, true);
    // The switches work both ways: this edit of the record must show on the music switch, and the
    // tap on the sound switch must write back to the record.
    data().musicOn = false;
    game->runFrames(1);
    EXPECT_FALSE(fail.toggleMusic->isOn());
    EXPECT_TRUE(fail.toggleSound->isOn());
    ASSERT_EQ(script("tap uiFail/card/sound"), "");
    EXPECT_FALSE(data().effectOn);
}

TEST_F(AroundLevelTest, PlayerBadgeAndPanel) {
    data().starNum = 7;
    data().name = "Mira";
    data().score = 321;
    toDish(0, 0);
    ASSERT_EQ(script("tap uiLevel/levelIcon"), "");
    EXPECT_EQ(top(), "uiPlayer");
    const auto& lv = ctx().config.playerLevels;
    EXPECT_EQ(label("uiPlayer/card/NowText"), lv[0].name);
    EXPECT_EQ(label("uiPlayer/card/NextText"), lv[1].name);
    EXPECT_EQ(label("uiPlayer/card/StartText"), "7/" + std::to_string(lv[1].starNeed));
    EXPECT_EQ(label("uiPlayer/card/playName"), "Mira");
    EXPECT_EQ(label("uiPlayer/card/score"), "321");
    // Player levels count from 1 while the table counts from 0, so the table's size is the top
    // level. The entry after it would lie past the end, and the label repeats the last name
    // instead.
    data().playerLevel = int(lv.size());  // the top level: no next level to reach
    game->runFrames(1);
    EXPECT_EQ(label("uiPlayer/card/NextText"), lv.back().name);
}

TEST_F(AroundLevelTest, TheCookerStepSaysWhatIsMissingWhenNoUpgradeCanBeBought) {
    const std::string usual = "Upgrade a cooker to score higher";
    struct Case {
        int gold, marrow;
        bool buyable;
    };
    for (const Case& c : {Case{23, 0, false}, Case{100000, 50, true}}) {
        toDish(0, 0);
        data().guide[1] = false;
        data().gold = c.gold;
        data().props[PlayerData::kMarrow].number = c.marrow;
        // Without upgrade cards, only marrow and gold decide whether an upgrade can be bought.
        data().props[PlayerData::kUpgradeCard].number = 0;
        // The guide state of both the record and the screen is reset in each round, so the second
        // case meets the tutorial step afresh.
        screen<UIBackpack>(ui().uiBackpack).guide = false;
        ASSERT_EQ(script("tap uiBackpackIcon/icon\ntap uiBackpack/card/upgradeTab\nframes 2"), "");
        // The hint nodes are named by their step number, so the path is built from the enum value.
        const std::string line = label("guide" + std::to_string(UIMgr::COOKER2) + "/bubble/text");
        if (c.buyable)
            EXPECT_EQ(line, usual);
        else
            EXPECT_NE(line.find("marrow and gold"), std::string::npos) << line;
        ui().popUi(ui().uiBackpack);
    }
}

TEST_F(AroundLevelTest, BackpackRowsAndFirstClose) {
    toDish(0, 0);
    data().guide[1] = false;
    data().props[PlayerData::kSugar].number = 0;
    ASSERT_EQ(script("tap uiBackpackIcon/icon"), "");
    EXPECT_EQ(top(), "uiBackpack");
    auto& bp = screen<UIBackpack>(ui().uiBackpack);
    ASSERT_EQ(bp.childs.size(), data().props.size());
    const auto& cfg = ctx().config.propItems;
    // Each line gets a newline, the last one included, because the description labels end that way
    // too.
    auto joined = [](const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    };
    // Sugar is locked: its unlock condition and the lock mark; salt is always open.
    EXPECT_EQ(label("uiBackpack/card/propbag/propContent/prop0/card/desc"), joined(cfg[0].unlockCondition));
    EXPECT_EQ(label("uiBackpack/card/propbag/propContent/prop0/card/num"), "×0");
    EXPECT_TRUE(bp.childs[0]->unLock->visibleSelf());
    EXPECT_EQ(label("uiBackpack/card/propbag/propContent/prop1/card/desc"), joined(cfg[1].desc));
    EXPECT_FALSE(bp.childs[1]->unLock->visibleSelf());
    data().props[PlayerData::kSugar].unlock = true;
    // Leaving the prop tab empties the row list, and coming back builds new rows that pick up the
    // unlock just set. Rows must therefore be read from childs again, not kept across a tab
    // change.
    ASSERT_EQ(script("tap uiBackpack/card/upgradeTab"), "");
    EXPECT_TRUE(bp.upgradebag->visibleSelf());
    EXPECT_TRUE(bp.childs.empty());
    ASSERT_EQ(script("tap uiBackpack/card/propTab"), "");
    EXPECT_EQ(label("uiBackpack/card/propbag/propContent/prop0/card/desc"), joined(cfg[0].desc));
    EXPECT_FALSE(bp.childs[0]->unLock->visibleSelf());

    // The first close leads to the dish screen and sets the guide flag; later ones only close.
    ASSERT_EQ(script("tap uiBackpack/card/close"), "");
    EXPECT_TRUE(data().guide[1]);
    EXPECT_EQ(base(), "uiCountryMenus");
    EXPECT_EQ(top(), "");
    // A different main screen is needed here: the first close ended on the dish screen, so from
    // there a second jump to it could not be told from staying put.
    ui().switchMainUi(ui().uiCountryGroup);
    ui().pushUi(ui().uiBackpack, true);
    ASSERT_EQ(script("tap uiBackpack/card/close"), "");
    EXPECT_EQ(base(), "uiCountryGroup");
}

TEST_F(AroundLevelTest, ClosingTheNoticeOrShopOfARunResumesItsTiming) {
    toDish(0, 0);
    ui().startGame(0, 0, 0);
    ASSERT_EQ(script("tap uiNotice/card/play\nwait 4"), "");
    // getGame() gives a more general type, and the cast reaches the run's own timing state. The
    // run must exist before pauseTiming is called on it.
    auto* run = dynamic_cast<HrdBlockGame*>(ui().getGame());
    ASSERT_TRUE(run);
    ASSERT_EQ(base(), "uiGame");

    // Retry from the pause screen opens the notice; closing it without playing resumes the run.
    run->pauseTiming();
    ui().pushUi(ui().uiPause, true);
    ASSERT_EQ(script("tap uiPause/card/retry"), "");
    EXPECT_EQ(top(), "uiNotice");
    EXPECT_TRUE(screen<UINotice>(ui().uiNotice).gaming);
    ASSERT_EQ(script("tap uiNotice/card/close\nframes 2"), "");
    EXPECT_FALSE(screen<UINotice>(ui().uiNotice).gaming);
    EXPECT_TRUE(run->gaming);
    EXPECT_EQ(base(), "uiGame");

    // The shop opened by the run for a missing power-up does the same.
    run->pauseTiming();
    // This marks the shop as opened by the run, and the mark is what makes its close button resume
    // the timing.
    screen<UIShop>(ui().uiShop).setGaming();
    ui().pushUi(ui().uiShop, true);
    ASSERT_EQ(script("tap uiShop/card/close\nframes 2"), "");
    EXPECT_TRUE(run->gaming);
    // Closing a shop opened elsewhere leaves the run alone.
    run->pauseTiming();
    // No setGaming this time. The run staying paused also shows that the previous close cleared
    // the mark.
    ui().pushUi(ui().uiShop, true);
    ASSERT_EQ(script("tap uiShop/card/close\nframes 2"), "");
    EXPECT_FALSE(run->gaming);
}

}  // namespace
}  // namespace tarvo::test
