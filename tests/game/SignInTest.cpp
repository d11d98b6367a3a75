/*
 * Checks the daily sign-in reward, first as plain rules without a game and then through the pop-up
 * of a running game. The rules sort the stored sign day against the clock and turn the number of
 * sign-ins into a gift. The pop-up pays the pending gift kept in the save record, moves the count
 * on and stores the next gift. Gifts and holdings are both reduced to seven numbers, six props and
 * then gold, so they compare directly. Pop-up tests write the record before opening, since they
 * check what opening makes of it.
 */
#include "KitchenFixture.h"

#include "platform/Random.h"
#include "progress/SignGifts.h"
#include "rewards/UISign.h"
#include "platform/AniQueue.h"
#include "screens/GetTipAni.h"

#include <array>

namespace tarvo::test {
namespace {

using Counts = std::array<int, 7>;

// Missing entries stay 0 and entries past the seventh are ignored. A list of the wrong length can
// therefore look right, which is why the cycle test also checks the size.
Counts counts(const std::vector<PlayerData::gift>& g) {
    Counts c{};
    for (size_t i = 0; i < g.size() && i < c.size(); ++i) c[i] = g[i].number;
    return c;
}

// Steps 0 to 6 are fixed gifts. Step 7 is random and has its own test. Numbers outside the cycle,
// such as 8 and -1, still give seven entries, all with count 0.
TEST(SignGifts, GiftOfEachStepOfTheCycle) {
    Random random(3);
    struct Case {
        int signNum;
        Counts want;
    } cases[] = {
        {0, {0, 5, 0, 0, 1, 0, 100}},   {1, {2, 10, 2, 2, 2, 0, 200}},  {2, {1, 5, 1, 1, 2, 0, 300}},
        {3, {1, 3, 0, 0, 1, 0, 100}},   {4, {0, 0, 1, 1, 1, 0, 100}},   {5, {1, 5, 1, 1, 1, 0, 100}},
        {6, {5, 25, 5, 5, 5, 1, 500}},  {8, {0, 0, 0, 0, 0, 0, 0}},     {-1, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto g = SignGifts::giftFor(c.signNum, random);
        EXPECT_EQ(counts(g), c.want) << "signNum " << c.signNum;
        ASSERT_EQ(g.size(), 7u);
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(g[i].type == "prop" && g[i].item == i) << i;
        EXPECT_EQ(g[6].type, "gold");
    }
}

// Two different kinds out of three means each turns up in about 200 of 300 gifts, so more than 150
// is a loose bound. The fixed seed makes the draws repeatable.
TEST(SignGifts, EveryLaterGiftHasTwoKindsAMarrowAndSomeGold) {
    Random random(11);
    std::array<int, 3> kindSeen{};
    // Both start outside the range of 50 to 299, so the first draw replaces them.
    int goldMin = 1000, goldMax = 0;
    for (int n = 0; n < 300; ++n) {
        Counts c = counts(SignGifts::giftFor(7, random));
        EXPECT_EQ(c[0] + c[1] + c[2], 2) << "draw " << n;
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(c[k], 1);
            kindSeen[k] += c[k];
        }
        EXPECT_EQ(c[3], 0);
        EXPECT_EQ(c[4], 1);
        EXPECT_EQ(c[5], 0);
        EXPECT_GE(c[6], 50);
        EXPECT_LT(c[6], 300);
        goldMin = std::min(goldMin, c[6]);
        goldMax = std::max(goldMax, c[6]);
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(kindSeen[k], 150) << "kind " << k << " is drawn in about 2 of 3 gifts";
    // These two bounds show that the draws reach close to both ends of the range, not just that
    // they stay inside it.
    EXPECT_LT(goldMin, 60);
    EXPECT_GT(goldMax, 290);
}

// The calendar date decides, not the hours passed. Midnight of 30 April is 33.5 hours before now
// and still Yesterday; one second earlier is Missed. A later hour of the same date is still Today.
TEST(SignGifts, DayDecision) {
    const LocalTime now = makeLocalTime(2026, 5, 1, 9, 30);
    struct Case {
        std::optional<std::string> signDay;
        SignGifts::Day want;
    } cases[] = {
        {std::nullopt, SignGifts::Day::Never},
        {"not a date", SignGifts::Day::Never},
        {"", SignGifts::Day::Never},
        {"2026-05-01T00:00:00", SignGifts::Day::Today},
        {"2026-05-01T23:59:59", SignGifts::Day::Today},
        {"2026-04-30T23:59:59", SignGifts::Day::Yesterday},
        {"2026-04-30T00:00:00", SignGifts::Day::Yesterday},
        {"2026-04-29T23:59:59", SignGifts::Day::Missed},
        {"2025-05-01T09:30:00", SignGifts::Day::Missed},  // same day of another year
        {"2026-05-02T08:00:00", SignGifts::Day::Missed},  // a clock set back
    };
    for (const Case& c : cases) EXPECT_EQ(SignGifts::decide(c.signDay, now), c.want) << c.signDay.value_or("(none)");
}

// The game's clock stands on 2026-05-01 in these tests, so a sign day of 30 April counts as
// yesterday.
class SignInTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        data().guide[0] = true;  // past the first level: the main screen leaves the props alone
    }
    UISign& sign() { return screen<UISign>(ui().uiSign); }
    void open() {
        ui().switchMainUi(ui().uiMain);
        ui().pushUi(ui().uiSign, true);
        game->runFrames(1);
    }
    // Uses the same slots as counts(), so the difference of two calls can be compared with a gift.
    Counts props() {
        Counts c{};
        for (int i = 0; i < 6; ++i) c[i] = data().props[i].number;
        c[6] = data().gold;
        return c;
    }
    // Goods with count 0 have no visible row, so the size of the result is the number of goods
    // shown. The first gift, {0, 5, 0, 0, 1, 0, 100}, gives three texts.
    std::vector<std::string> rowTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < 7; ++i) {
            std::string t = label("uiSign/card/content/row" + std::to_string(i) + "/num");
            if (t != "<none>") out.push_back(t);
        }
        return out;
    }
};

TEST_F(SignInTest, FirstSignInPaysTheFirstGiftAndShowsTheSecond) {
    Counts before = props();
    open();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"×5", "×1", "×100"}));
    EXPECT_EQ(label("uiSign/card/caption"), "Today's gift");
    ASSERT_EQ(script("tap uiSign/card/sign"), "");
    Counts after = props();
    Counts paid{};
    for (int i = 0; i < 7; ++i) paid[i] = after[i] - before[i];
    EXPECT_EQ(paid, (Counts{0, 5, 0, 0, 1, 0, 100}));
    EXPECT_EQ(data().signNum, 1);
    EXPECT_EQ(data().signDay, formatDateTime(sign().today()));
    // The count is now 1, so this is the gift of step 1. It has six rows because its upgrade card
    // count is 0.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"×2", "×10", "×2", "×2", "×2", "×200"}));
    EXPECT_EQ(label("uiSign/card/caption"), "Tomorrow's gift");
    EXPECT_FALSE(sign().btnSign->enabled());
    // The reward tip lists the three goods, through the animation queue.
    game->runFrames(3);
    const auto& tipRows = game->getTipAni().rows();
    ASSERT_EQ(tipRows.size(), 3u);
    EXPECT_EQ(tipRows[2]->number->text, "100");
    // A second tap cannot sign again, nor can reopening the pop-up in this run.
    game->runSeconds(2.1);
    // script() returns an empty string on success, so here a non-empty one is wanted: the disabled
    // button refuses the tap.
    EXPECT_NE(script("tap uiSign/card/sign"), "");
    ASSERT_EQ(script("tap uiSign/card/close"), "");
    open();
    EXPECT_FALSE(sign().btnSign->enabled());
    EXPECT_EQ(props(), after);
}

TEST_F(SignInTest, SeventhAndEighthSignIns) {
    data().signNum = 6;
    data().signDay = "2026-04-30T20:00:00";
    // The pending gift has to be in the record, because a player who signed yesterday is paid the
    // stored gift.
    data().gifts = SignGifts::giftFor(6, game->random());
    Counts before = props();
    open();
    EXPECT_TRUE(sign().btnSign->enabled());
    EXPECT_EQ(rowTexts().size(), 7u);  // yesterday's pending gift, the big one
    ASSERT_EQ(script("tap uiSign/card/sign"), "");
    Counts after = props();
    EXPECT_EQ(after[5] - before[5], 1) << "the upgrade card of the seventh day";
    EXPECT_EQ(after[6] - before[6], 500);
    EXPECT_EQ(data().signNum, 7);
    // A copy is needed, since restartAt() destroys the game and loads the record anew.
    const Counts shown = counts(data().gifts);
    EXPECT_EQ(shown[4], 1);

    // The next day: the gift shown yesterday is paid, and a new surprise is drawn.
    restartAt(makeLocalTime(2026, 5, 2, 8));
    EXPECT_EQ(counts(data().gifts), shown) << "yesterday's pending gift is kept";
    before = props();
    open();
    EXPECT_EQ(counts(data().gifts), shown);
    // Past the seventh day the last tile stays today's; the six before it are signed.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(label("uiSign/card/days/day" + std::to_string(i) + "/mark"), "Signed") << i;
    EXPECT_EQ(label("uiSign/card/days/day6/mark"), "Today");
    ASSERT_EQ(script("tap uiSign/card/sign"), "");
    after = props();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(after[i] - before[i], shown[i]) << i;
    // Going on to 8 would yield an empty gift, so the count stays at 7 and later days keep drawing
    // surprises.
    EXPECT_EQ(data().signNum, 7) << "the last step of the cycle is kept";
    const Counts next = counts(data().gifts);
    // Only the shape of the new surprise is checked, because a random draw may equal the one
    // before.
    EXPECT_EQ(next[0] + next[1] + next[2], 2);
    EXPECT_EQ(label("uiSign/card/caption"), "Tomorrow's surprise");
    EXPECT_EQ(label("uiSign/card/days/day6/mark"), "Tomorrow");
}

TEST_F(SignInTest, MissedDaysKeepTheCycleAndRedrawOnlyASurprise) {
    data().signNum = 3;
    data().signDay = "2026-04-20T10:00:00";
    data().gifts = SignGifts::initGifts();  // a stale pending gift
    open();
    EXPECT_EQ(sign().day(), SignGifts::Day::Missed);
    // The stale gift is replaced by that of step 3, and the count is not reset by the gap.
    EXPECT_EQ(counts(data().gifts), (Counts{1, 3, 0, 0, 1, 0, 100}));
    EXPECT_TRUE(sign().btnSign->enabled());
    EXPECT_EQ(data().signNum, 3);
}

TEST_F(SignInTest, AnUnreadableSignDayCountsAsNeverSigned) {
    data().signNum = 2;
    data().signDay = "yesterday-ish";
    open();
    EXPECT_EQ(sign().day(), SignGifts::Day::Never);
    EXPECT_TRUE(sign().btnSign->enabled());
    // Only the day is treated as unknown. The count of 2 still chooses the gift, which opening
    // fills in, as the test sets none.
    EXPECT_EQ(counts(data().gifts), (Counts{1, 5, 1, 1, 2, 0, 300}));
    EXPECT_NE(logText().find("signDay \"yesterday-ish\" is not a date-time"), std::string::npos);
}

TEST_F(SignInTest, SignedTodayShowsTheNextGiftWithTheButtonOff) {
    data().signNum = 1;
    data().signDay = "2026-05-01T07:00:00";
    data().gifts = SignGifts::giftFor(1, game->random());
    open();
    EXPECT_EQ(sign().day(), SignGifts::Day::Today);
    EXPECT_FALSE(sign().btnSign->enabled());
    // With one sign-in done, day0 is the signed tile and day1 the next to come.
    EXPECT_EQ(label("uiSign/card/days/day1/mark"), "Tomorrow");
    EXPECT_EQ(label("uiSign/card/days/day0/mark"), "Signed");
}

}  // namespace
}  // namespace tarvo::test
