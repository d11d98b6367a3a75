// The shop's three kinds of purchase, their messages, the store callbacks and the paid packages.

#include "KitchenFixture.h"
#include "platform/AdService.h"
#include "platform/PurchaseStore.h"
#include "progress/Progress.h"
#include "rewards/UIShop.h"
#include "flow/UIError.h"

#include <memory>
#include <set>

namespace tarvo::test {
namespace {

// Drives the shop through scripted taps in a running game and compares the player's stocks, the
// message text and the log before and after a purchase. SetUp takes over the player's pushAni
// callback, so rewards of kind Get land in tips, where a test can read what was announced. The
// purchase store answers while frames run, so a paid purchase needs frames after the shop is shown
// and again after the tap, before its result is checked.
class ShopTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        ctx().player.pushAni = [this](RewardAni a) {
            if (a.kind == RewardAni::Kind::Get) tips.push_back(a.items);
        };
    }
    // The game's purchase store answers on the game's frames.
    void run(double seconds) { game->runFrames(int(seconds * 60)); }
    UIShop& shop() { return screen<UIShop>(ui().uiShop); }
    void open() {
        ui().pushUi(ui().uiShop, false);
        run(1.0);  // the local store answers its initialisation
    }
    // Reads the text field itself, so a match does not show that the pop-up is still on the stack.
    std::string message() { return screen<UIError>(ui().uiError).errorText; }
    // A snapshot in the order of data().props, so the PlayerData::k... constants index it.
    std::vector<int> counts() {
        std::vector<int> c;
        for (const auto& p : data().props) c.push_back(p.number);
        return c;
    }
    std::vector<std::vector<RewardItem>> tips;
};

TEST_F(ShopTest, GoldPackPriceRisesAndNeedsGold) {
    // Exactly the first price: having just enough must buy the pack and leave 0.
    data().gold = 200;
    open();
    EXPECT_EQ(label("uiShop/card/offer0/price"), "200");
    auto before = counts();
    ASSERT_EQ(script("tap uiShop/card/offer0\nframes 1"), "");
    EXPECT_EQ(data().gold, 0);
    EXPECT_EQ(data().goldPurchase, 1);
    EXPECT_EQ(label("uiShop/card/offer0/price"), "250");
    auto after = counts();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i] - before[i], 2 * Progress::kBundle[i]) << i;
    ASSERT_EQ(tips.size(), 1u);
    // The marrow entry, index 4, is there even when the draw adds no marrow; the sum over tips in
    // the marrow test relies on that.
    ASSERT_EQ(tips[0].size(), 5u);
    EXPECT_EQ(tips[0][2].num, 4);

    // One short of the new price of 250; a refusal must move neither the gold nor the purchase
    // counter.
    data().gold = 249;
    ASSERT_EQ(script("tap uiShop/card/offer0"), "");
    EXPECT_EQ(message(), "Lack of resources");
    EXPECT_EQ(data().gold, 249);
    EXPECT_EQ(data().goldPurchase, 1);
}

TEST_F(ShopTest, PackLinesLeaveOutWhatThePackHasNoneOf) {
    open();
    // The Snack pack (offer2) has no cards: no line for them; the Lunch box (offer3) has both kinds.
    EXPECT_EQ(label("uiShop/card/offer2/gold"), "500 gold, 5 marrow");
    EXPECT_EQ(ui().uiShop->find("card/offer2/cards"), nullptr);
    EXPECT_EQ(label("uiShop/card/offer3/cards"), "3 refresh, 1 upgrade");
}

TEST_F(ShopTest, AboutOneInFiveGiftsAddsMarrow) {
    // Enough for all 400 purchases: if the price kept rising by 50, they would cost 400 * 200 + 50
    // * (400 * 399 / 2) = 4,070,000, far below 2^30.
    data().gold = 1 << 30;
    open();
    int n = 400, marrowBefore = data().props[PlayerData::kMarrow].number;
    for (int i = 0; i < n; ++i) shop().onBtnClickBuy(0);
    int got = data().props[PlayerData::kMarrow].number - marrowBefore;
    // The draw is random, so 51 to 109 passes around the expected 80. At one in five the standard
    // deviation is sqrt(400 * 0.2 * 0.8) = 8, which makes a chance failure rare.
    EXPECT_GT(got, n / 5 - 30);
    EXPECT_LT(got, n / 5 + 30);
    int shown = 0;
    for (const auto& t : tips) shown += t[4].num;
    EXPECT_EQ(shown, got);
}

TEST_F(ShopTest, VideoGiftAfterTheVideo) {
    open();
    auto before = counts();
    ASSERT_EQ(script("tap uiShop/card/offer1"), "");
    EXPECT_EQ(counts(), before);  // nothing before the video has been watched
    game->runSeconds(4);
    auto after = counts();
    // One bundle, half of what the gold pack gives.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i] - before[i], Progress::kBundle[i]) << i;
    ASSERT_EQ(tips.size(), 1u);

    game->adService().setAvailable(false);
    ASSERT_EQ(script("tap uiShop/card/offer1"), "");
    EXPECT_EQ(message(), "No ads. Please Wait...");
}

TEST_F(ShopTest, PaidPacksPayOnlyOnTheStoresConfirmation) {
    // Not open(), which runs a second of frames and would let the store answer before the tap.
    ui().pushUi(ui().uiShop, false);
    ASSERT_EQ(script("tap uiShop/card/offer3"), "");  // the store has not answered yet
    EXPECT_EQ(message(), "IAP init not complete, please wait.");
    run(1.0);
    EXPECT_NE(logText().find("OnInitialized() successful."), std::string::npos);

    auto before = counts();
    int gold = data().gold;
    ASSERT_EQ(script("tap uiShop/card/offer3"), "");
    EXPECT_EQ(counts(), before);  // asked, not yet confirmed
    run(1.0);
    auto after = counts();
    EXPECT_EQ(after[PlayerData::kSugar] - before[PlayerData::kSugar], 18);
    EXPECT_EQ(after[PlayerData::kIce] - before[PlayerData::kIce], 36);
    EXPECT_EQ(after[PlayerData::kUpgradeCard] - before[PlayerData::kUpgradeCard], 1);
    EXPECT_EQ(after[PlayerData::kRefreshCard] - before[PlayerData::kRefreshCard], 3);
    EXPECT_EQ(after[PlayerData::kMarrow] - before[PlayerData::kMarrow], 16);
    EXPECT_EQ(data().gold - gold, 1600);
    EXPECT_NE(logText().find("ProcessPurchase() success, goods: " + shop().goods[3].goodid), std::string::npos);

    // Pack 2: the tip lists marrow and gold only (the others have count 0).
    tips.clear();
    ASSERT_EQ(script("tap uiShop/card/offer2"), "");
    run(1.0);
    ASSERT_EQ(tips.size(), 1u);
    // Entries with count 0 stay in the list, hence four; the 5 and 500 match the card's "500 gold,
    // 5 marrow".
    ASSERT_EQ(tips[0].size(), 4u);
    EXPECT_EQ(tips[0][0].num, 0);
    EXPECT_EQ(tips[0][1].num, 0);
    EXPECT_EQ(tips[0][2].num, 5);
    EXPECT_EQ(tips[0][3].num, 500);

    // A confirmation for the gold pack's or the video gift's id pays nothing.
    before = counts();
    gold = data().gold;
    game->purchaseStore().initiatePurchase(shop().goods[1].goodid);
    run(1.0);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(data().gold, gold);
    // Shows that the confirmation did reach the shop, so the unchanged counts are not just a
    // missing answer.
    EXPECT_NE(logText().find("idx=1"), std::string::npos);

    // A failed purchase is only logged.
    game->purchaseStore().initiatePurchase("no.such.pack");
    run(1.0);
    EXPECT_NE(logText().find("OnPurchaseFailed(), (no.such.pack, "), std::string::npos);
    EXPECT_EQ(counts(), before);
}

TEST_F(ShopTest, FailedStoreStartAndClosing) {
    LocalPurchaseStore failing(true, {}, 0.0);
    failing.initialize({shop().goods[2].goodid}, &shop());
    // This store is not the game's own, so frames do not drive it and the test has to update it by
    // hand.
    failing.update(0.1);
    EXPECT_EQ(message(), "Failed purchase");
    EXPECT_NE(logText().find("OnInitializeFailed() failed: "), std::string::npos);

    open();
    shop().setGaming();
    ASSERT_EQ(script("tap uiShop/card/close"), "");
    EXPECT_FALSE(shop().gaming);
    // The message from the failed start was pushed before the shop and is still up, so closing the
    // shop uncovers it.
    EXPECT_EQ(top(), "uiError");
}

}  // namespace
}  // namespace tarvo::test
