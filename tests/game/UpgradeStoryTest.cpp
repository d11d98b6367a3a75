// The cooker-upgrade panel in the backpack (prices, badges, purchases with goods or a card) and
// the stories (placeholders, story 0's wait for a name, story 1 from the country screen).

#include "KitchenFixture.h"
#include "cooking/UIPlot.h"
#include "cooking/UIUpgrade.h"
#include "rewards/UIBackpack.h"

namespace tarvo::test {
namespace {

// Ends with a slash because text() and tap() append a bare element name to it, so "slot1" becomes
// uiBackpack/card/upgradebag/panel/upgrade/slot1.
const char* kPanel = "uiBackpack/card/upgradebag/panel/upgrade/";

// Each test begins with the backpack open on its cooker tab, over the dish list of country 0, menu
// 0. The helpers take names relative to that panel, so they work only while it is open.
class UpgradeTest : public KitchenTest {
protected:
    // The base set-up has to come first, since the lines after it already use the player record,
    // the mission and the screens. If the final ASSERT fails, googletest skips the test body, so
    // no test runs against a panel that did not open.
    void SetUp() override {
        KitchenTest::SetUp();
        data().guide[1] = true;
        mission().country = 0;
        mission().menu = 0;
        ui().switchMainUi(ui().uiCountryMenus);
        ASSERT_EQ(script("tap uiBackpackIcon/icon\ntap uiBackpack/card/upgradeTab"), "");
    }
    UIUpgrade& panel() { return *ui().uiBackpack->findAs<UIUpgrade>("card/upgradebag/panel/upgrade"); }
    std::string text(const std::string& name) { return label(std::string(kPanel) + name); }
    std::string tap(const std::string& name) { return script("tap " + std::string(kPanel) + name); }
    // Returns a reference into the live player record, so a test can set the stock by assignment
    // and read back what a purchase left. The panel is not told about such a write.
    int& marrow() { return data().props[PlayerData::kMarrow].number; }
    int& cards() { return data().props[PlayerData::kUpgradeCard].number; }
};

// Cooker 1 starts at level 0 and its next level costs 1 marrow and 200 gold. Owning exactly that
// must be enough to buy, and the purchase must bring both stocks to 0, not below.
TEST_F(UpgradeTest, BuyingWithExactlyThePriceAndTheAnimation) {
    marrow() = 1;
    data().gold = 200;  // the price of level 1
    ASSERT_EQ(tap("slot1"), "");
    EXPECT_EQ(text("before"), "20");
    EXPECT_EQ(text("after"), "40");
    EXPECT_EQ(text("marrowNeed"), "1/1");
    EXPECT_EQ(text("goldNeed"), "200/200");
    EXPECT_EQ(text("desc"), "Every cooking earns 20 gold.");
    EXPECT_FALSE(panel().UpdateImg[1]->visibleSelf());  // the badge wants more than the price
    // Read before the tap so that the check afterwards proves the purchase saves the record
    // exactly once, not once per changed value.
    int saveNum = data().saveNum;
    ASSERT_EQ(tap("buy"), "");
    EXPECT_EQ(data().upgrades[1].level, 1);
    EXPECT_EQ(marrow(), 0);
    EXPECT_EQ(data().gold, 0);
    EXPECT_EQ(data().saveNum, saveNum + 1);
    // The panel has moved on by one level without a new slot tap: the 40 that stood under "after"
    // is now the current effect.
    EXPECT_EQ(text("before"), "40");
    // The animation is checked after two frames, once the panel has had time to start it, and
    // again 1.6 seconds later, when it must have switched itself off.
    game->runFrames(2);
    EXPECT_TRUE(panel().cookerUpgradeAni->active());
    game->runSeconds(1.6);
    EXPECT_FALSE(panel().cookerUpgradeAni->active());

    // The tap itself succeeds, because the button stays enabled when goods are short. The refusal
    // shows only in the message pop-up and in the level staying at 1.
    ASSERT_EQ(tap("buy"), "");  // level 2 costs more than nothing
    EXPECT_EQ(top(), "uiError");
    EXPECT_EQ(label("uiError/card/error"), "Lack of resources");
    EXPECT_EQ(data().upgrades[1].level, 1);
}

// The stocks are one above the price of 1 marrow and 200 gold seen in the previous test, which is
// what the badge asks for. Cooker 3 is put at its top level, so it gets no badge however much the
// player owns.
TEST_F(UpgradeTest, BadgesAndTheTopLevel) {
    marrow() = 2;
    data().gold = 201;
    data().upgrades[3].level = 5;
    ASSERT_EQ(tap("slot0"), "");
    EXPECT_TRUE(panel().UpdateImg[0]->visibleSelf());
    EXPECT_FALSE(panel().UpdateImg[3]->visibleSelf());
    ASSERT_EQ(tap("slot3"), "");
    // Taken from the last entry of the configured table, so the test keeps working when the
    // effects are rebalanced. With no next level, "before" and "after" both show it and the needs
    // read 0.
    const std::string top = std::to_string(ctx().config.cookerUpgrade[3].level.back().effect);
    EXPECT_EQ(text("before"), top);
    EXPECT_EQ(text("after"), top);
    EXPECT_EQ(text("marrowNeed"), "2/0");
    EXPECT_EQ(text("goldNeed"), "201/0");
    EXPECT_FALSE(panel().btnUpgrade->enabled());
    // The card is written straight into the record, so a frame has to pass before the toggle is
    // tapped.
    cards() = 1;
    game->runFrames(1);
    ASSERT_EQ(tap("useCard"), "");
    EXPECT_TRUE(panel().card);
    EXPECT_FALSE(panel().btnUpgrade->enabled());  // also with the card
}

// With both stocks at 0, only the card can pay. Tapping the toggle without a card leaves it off;
// with one it turns on and the marrow need drops to 0. The purchase uses up the card and turns the
// toggle off again.
TEST_F(UpgradeTest, ACardPurchaseChargesNothingAndTheToggleNeedsACard) {
    marrow() = 0;
    data().gold = 0;
    cards() = 0;
    ASSERT_EQ(tap("noCard"), "");
    EXPECT_FALSE(panel().card);
    cards() = 1;
    game->runFrames(1);
    ASSERT_EQ(tap("useCard"), "");
    EXPECT_TRUE(panel().card);
    EXPECT_EQ(text("marrowNeed"), "0/0");
    ASSERT_EQ(tap("buy"), "");
    // No slot was tapped in this test, so the level goes to cooker 0, the one selected when the
    // panel opens.
    EXPECT_EQ(data().upgrades[0].level, 1);
    EXPECT_EQ(cards(), 0);
    EXPECT_FALSE(panel().card);
    EXPECT_EQ(data().gold, 0);
}

// Level 40 lies past the end of the table, so the panel must fall back to the last entry for both
// texts and log the odd level, without rewriting it into an index.
TEST_F(UpgradeTest, AnOldRecordsLevelPastTheTableIsShownAsTheTop) {
    data().upgrades[2].level = 40;
    ASSERT_EQ(tap("slot2"), "");
    const std::string top = std::to_string(ctx().config.cookerUpgrade[2].level.back().effect);
    EXPECT_EQ(text("before"), top);
    EXPECT_EQ(text("after"), top);
    ASSERT_EQ(tap("slot2"), "");
    EXPECT_NE(logText().find("cooker 2 at level 40"), std::string::npos);
}

class StoryTest : public KitchenTest {
protected:
    UIPlot& plot() { return screen<UIPlot>(ui().uiPlot); }
};

// {{he}}, {{his}} and {{him}} follow the player's gender, while {{gril}} and {{friend}} describe
// the other person and so take the opposite one. {{he}} stands twice in the page to prove that a
// repeated placeholder is replaced too.
TEST_F(StoryTest, PlaceholdersFollowTheGender) {
    data().name = "Mia";
    const std::string page = "{{player}}: {{he}} {{his}} {{him}} {{gril}} {{friend}} {{he}}";
    data().gender = 1;
    EXPECT_EQ(UIPlot::getplot(page), "Mia: she her her handsome boy Otto she");
    data().gender = 0;
    EXPECT_EQ(UIPlot::getplot(page), "Mia: he his him beautiful girl Edise he");
    data().gender = 7;
    // A gender other than 0 or 1 has no words of its own, so the placeholder loses its braces and
    // its bare key remains.
    EXPECT_EQ(UIPlot::getplot("{{his}}"), "his");
}

TEST_F(StoryTest, StoryZeroWaitsForANameThenReadsToTheEnd) {
    data().name.reset();
    plot().plot(0);
    // Two entries: the story itself and the naming screen it pushed on top because the record has
    // no name.
    EXPECT_EQ(ui().uiStack.size(), 2u);
    EXPECT_EQ(top(), "uiName");
    game->runFrames(2);
    EXPECT_FALSE(plot().desc->visibleSelf());
    data().name = "Mia";
    data().gender = 1;
    // Without an argument popUi() closes the top entry, here the naming screen. The story below
    // notices the name in a later frame and only then shows its text.
    ui().popUi();  // the naming screen closes
    game->runFrames(2);
    EXPECT_TRUE(plot().desc->visibleSelf());
    EXPECT_EQ(label("uiPlot/card/text").find("{{"), std::string::npos);
    EXPECT_NE(label("uiPlot/card/text").find("Mia"), std::string::npos);
    int pages = int(ctx().config.plots[0].desc.size()), saveNum = data().saveNum;
    std::string read;
    // Taps one time fewer than there are pages, which ends on the last page with the story still
    // unread. Page 0 was checked above and is not part of the collected text.
    for (int k = 1; k < pages; ++k) {
        ASSERT_EQ(script("tap uiPlot/card/next"), "");
        read += label("uiPlot/card/text");
    }
    EXPECT_NE(read.find("she finally holds"), std::string::npos);
    EXPECT_NE(read.find("a handsome boy"), std::string::npos);
    EXPECT_FALSE(data().plot[0]);
    // The tap on the last page finishes the story: it sets the read flag, saves once and empties
    // the stack.
    ASSERT_EQ(script("tap uiPlot/card/next"), "");
    EXPECT_TRUE(data().plot[0]);
    EXPECT_EQ(data().saveNum, saveNum + 1);
    EXPECT_TRUE(ui().uiStack.empty());

    // Later in the same run story 1 opens with only the name replaced on page 0.
    plot().plot(1);
    game->runFrames(2);
    EXPECT_EQ(label("uiPlot/card/text"), "Word has spread about the Italian dishes, Mia. The dining room is full every night.");
    ASSERT_EQ(script("tap uiPlot/card/next"), "");
    EXPECT_NE(label("uiPlot/card/text").find("Otto"), std::string::npos);
}

// Passing a dish opens the next one, so four passed dishes leave five open and the fifth pass
// opens the sixth. The condition is looked at when the country screen is switched to, which is why
// the test switches to it again after each change.
TEST_F(StoryTest, StoryOneOpensOnTheCountryScreenOnceSixDishesAreOpen) {
    data().name = "Mia";
    for (int m = 0; m < 4; ++m) passDish(0, m, 1, 10, 0);
    mission().country = 0;
    ui().switchMainUi(ui().uiCountryGroup);
    EXPECT_EQ(top(), "");  // five dishes open
    passDish(0, 4, 1, 10, 0);
    ui().switchMainUi(ui().uiCountryGroup);
    ASSERT_EQ(top(), "uiPlot");
    // One tap per page, the last of which closes the story and marks it read.
    for (size_t k = 0; k < ctx().config.plots[1].desc.size(); ++k) ASSERT_EQ(script("tap uiPlot/card/next"), "");
    EXPECT_TRUE(data().plot[1]);
    ui().switchMainUi(ui().uiCountryGroup);
    EXPECT_EQ(top(), "");  // read once is enough
}

}  // namespace
}  // namespace tarvo::test
