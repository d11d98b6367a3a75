// Headless play of real levels through the script's drags and taps, for the runs that need a
// prepared record or board (hints in stock, a pepper or chili on a chosen cell, power-ups).
#include "PlayFixture.h"

#include "platform/AniQueue.h"
#include "progress/Config.h"
#include "screens/GetTipAni.h"
#include "screens/GiftAni.h"

#include <cmath>

namespace tarvo::test {
namespace {

class ScenarioTest : public PlayTest {
protected:
    std::vector<nlohmann::json> dumps() {
        std::vector<nlohmann::json> out;
        std::istringstream in(this->out.str());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(ScenarioTest, SolveByHints) {
    startLevel(0, 1, 0);
    data().tips = 10;
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "tap uiGame/tip\nwait 0.4\n";
    ASSERT_EQ("", script(lines + "wait 2.2\ndump"));
    auto d = dumps().back();
    EXPECT_EQ(d["stage"]["finished"], true);
    EXPECT_EQ(d["mission"]["curStep"], 8);
    EXPECT_EQ(d["data"]["tips"], 2);
    EXPECT_EQ(d["data"]["countries"][0]["menus"][1]["stars"][0], 3);
    EXPECT_EQ(d["stack"].back(), "uiPass");
}

TEST_F(ScenarioTest, AThreeStarPassOfAFreshDishOpensTheTipGiftOnce) {
    startLevel(0, 1, 0);
    data().guide[1] = true;  // past the tutorial's first pass
    data().tips = 8;
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "tap uiGame/tip\nwait 0.4\n";
    ASSERT_EQ("", script(lines + "wait 2.2"));
    ASSERT_EQ(ui().uiStack.back(), ui().uiPassExcellent);
    EXPECT_FALSE(onStack(ui().uiPass));
    ASSERT_EQ(data().tips, 0);
    ASSERT_EQ("", script("tap aniQueue/getTipAni"));  // the run's gold, hurried away
    ASSERT_EQ("", script("tap uiPassExcellent/card/gift\nwait 1.5"));
    EXPECT_GE(data().tips, 3);
    EXPECT_LE(data().tips, 9);
    EXPECT_TRUE(data().countries[0].menus[1].giftFetched);
    const int paid = data().tips;
    EXPECT_EQ(script("tap uiPassExcellent/card/gift"), "script:1: uiPassExcellent/card/gift is not visible");
    // The same dish passed with three stars again: the gift was met, the plain pass screen shows.
    ASSERT_EQ("", script("tap uiPassExcellent/card/reset"));
    ASSERT_EQ(ui().uiStack.back(), ui().uiNotice);  // a replay costs an attempt here too
    ASSERT_EQ("", script("tap uiNotice/card/play\nwait 1.6"));
    clearProps();
    lines.clear();
    for (int i = 0; i < 8; ++i) lines += "tap uiGame/tip\nwait 0.4\n";
    ASSERT_EQ("", script(lines + "wait 2.2"));
    EXPECT_EQ(ui().uiStack.back(), ui().uiPass);
    EXPECT_EQ(data().tips, paid - 8);
}

TEST_F(ScenarioTest, TapsHurryALevelUpChainWithEverythingPaidOnce) {
    startLevel(0, 1, 0);
    const int need = ctx().config.playerLevels[1].starNeed;
    ASSERT_TRUE(need > 3 && need <= 6);
    data().countries[0].menus[0].stars = {need - 3, 0, 0};  // three more stars reach level two
    data().tips = 8;
    const int gold = data().gold;
    std::vector<int> props;
    for (const auto& p : data().props) props.push_back(p.number);
    std::string lines;
    for (int i = 0; i < 7; ++i) lines += "tap uiGame/tip\nwait 0.4\n";
    ASSERT_EQ("", script(lines + "tap uiGame/tip"));
    auto& q = game->aniQueue();
    auto& tip = game->getTipAni();
    auto& gift = game->giftAni();
    // Up to the first presentation, then tap whichever shows until the queue is idle.
    for (int f = 0; f < 600 && !tip.active() && !gift.active(); ++f) game->runFrames(1);
    ASSERT_TRUE(tip.active() || gift.active());
    ASSERT_EQ(data().playerLevel, 2);
    const uint64_t from = game->engine().frameCount();
    ASSERT_TRUE(tip.active() && !tip.leveUpObj->active() && tip.rows().size() == 1);
    const int runGold = std::stoi(tip.rows()[0]->number->text);  // the run's own gold comes first
    int taps = 0, levelUpsSeen = 0, giftsSeen = 0;
    while ((q.playing || !q.aniQueue.empty()) && taps < 20) {
        if (tip.active() || gift.active()) {
            levelUpsSeen += tip.active() && tip.leveUpObj->active();
            giftsSeen += gift.active();
            ASSERT_EQ("", script(gift.active() ? "tap aniQueue/giftAni" : "tap aniQueue/getTipAni"));
            ++taps;
        } else {
            game->runFrames(1);
        }
    }
    const double seconds = double(game->engine().frameCount() - from) / 60.0;
    RecordProperty("chainSeconds", std::to_string(seconds));  // --gtest_output=xml shows it
    EXPECT_LT(seconds, 3.0);
    EXPECT_GE(taps, 3);  // the run's gold, the level-up, what it paid (once: no prop gift of its own)
    EXPECT_EQ(levelUpsSeen, 1);
    EXPECT_EQ(giftsSeen, 0);
    EXPECT_FALSE(tip.active());
    EXPECT_FALSE(gift.active());
    // Paid once, and nothing more after: the run's gold and the level's gift (P * 100 + 200 gold,
    // props P/P/2P/2P, marrow P).
    game->runSeconds(10);
    const int P = 2;
    EXPECT_EQ(data().gold - gold, P * 100 + 200 + runGold);
    const int gifts[4] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data().props[size_t(i)].number - props[size_t(i)], gifts[i] * P) << i;
    EXPECT_EQ(data().props[PlayerData::kMarrow].number - props[PlayerData::kMarrow], P);
}

TEST_F(ScenarioTest, PepperTurnsTheBoardAndDragsFollowTheFinger) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 0, 5, 3);
    ASSERT_EQ("", script("drag 3 0 2\nwait 3"));
    ASSERT_EQ(ctl().isnotnagative(), -1);
    EXPECT_TRUE(ctl().run().hasDebuff());
    // On the turned board a drag of two cells up the board moves the pointer down the screen.
    Vec2 a = stage().boardToWorld({2.5f, 1.5f}), b = stage().boardToWorld({2.5f, 3.5f});
    EXPECT_LT(b.y, a.y);
    ASSERT_EQ("", script("drag 4 0 2\nwait 0.3\ndump\ndrag 0 4 0\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["stage"]["blocks"][4], nlohmann::json::array({2, 2}));
    EXPECT_EQ(d[1]["stage"]["finished"], true);
    EXPECT_EQ(d[1]["mission"]["curStep"], 8);
}

TEST_F(ScenarioTest, DragsFollowTheBoardWhileItTurnsBack) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 0, 5, 3);
    data().props[0].unlock = true;
    data().props[0].number = 1;
    ASSERT_EQ("", script("drag 3 0 2\nwait 3\ndrag 4 0 2\nwait 0.3"));
    ASSERT_EQ(ctl().isnotnagative(), -1);
    // Sugar clears the pepper: the board turns back over half a second.
    ASSERT_EQ("", script("tap uiGame/prop0"));
    for (int f = 0; f < 600 && ctl().isnotnagative() == -1; ++f) game->runFrames(1);
    ASSERT_EQ(ctl().isnotnagative(), 1);
    ASSERT_GT(std::fabs(ctl().content->rotation()), 150.f);  // still drawn turned
    ASSERT_EQ("", script("drag 0 4 0\ndump\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["stage"]["blocks"][0][0], 4);  // four cells, as the finger went
    EXPECT_EQ(d[1]["stage"]["finished"], true);
    EXPECT_EQ(d[1]["mission"]["curStep"], 8);
}

TEST_F(ScenarioTest, OnTheTurnedBoardTheArrowsMovePiecesTheWayTheyPoint) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 0, 5, 3);
    // Two presses up carry piece 4 onto the pepper: the board turns.
    ASSERT_EQ("", script("key 4\nkey up\nkey up\nwait 3"));
    ASSERT_EQ(ctl().isnotnagative(), -1);
    // Now up the board is down the screen, and right is left.
    ASSERT_EQ("", script("key 5\nkey up\nwait 0.3\ndump\nkey down\nkey down\nkey down\nwait 0.3\ndump\n"
                         "key 1\nkey left\nkey left\nkey left\nkey left\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["stage"]["blocks"][4], nlohmann::json::array({2, 0}));  // at the wall: no move
    EXPECT_EQ(d[0]["mission"]["curStep"], 2);
    EXPECT_EQ(d[1]["stage"]["blocks"][4], nlohmann::json::array({2, 2}));
    EXPECT_EQ(d[1]["mission"]["curStep"], 4);
    EXPECT_EQ(d[2]["stage"]["finished"], true);
    EXPECT_EQ(d[2]["mission"]["curStep"], 8);
}

TEST_F(ScenarioTest, ChiliDoublesTheCostOfLaterDrags) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 1, 5, 3);
    ASSERT_EQ("", script("drag 3 0 2\nwait 0.3\ndump\ndrag 4 0 2\nwait 0.3\ndump\ndrag 0 4 0\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["mission"]["curStep"], 2);   // the move that fired it costs the old price
    EXPECT_EQ(d[1]["mission"]["curStep"], 6);   // 2 cells x 2
    EXPECT_EQ(d[2]["mission"]["curStep"], 14);  // 4 cells x 2
    EXPECT_EQ(d[2]["stage"]["finished"], true);
    EXPECT_EQ(d[2]["data"]["countries"][0]["menus"][1]["stars"][0], 1);
}

TEST_F(ScenarioTest, EachPowerUpFromTheHud) {
    startLevel(0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        data().props[size_t(i)].unlock = true;
        data().props[size_t(i)].number = 1;
    }
    game->runFrames(1);
    // salt: one hint step
    ASSERT_EQ("", script("tap uiGame/prop1\nwait 1"));
    EXPECT_EQ(run().steps(), 1);
    // sugar: the step comes back after its animation
    ASSERT_EQ("", script("tap uiGame/prop0\nwait 3.5"));
    EXPECT_EQ(run().steps(), 0);
    // ice: the bar stands still; water refills it
    ASSERT_EQ("", script("wait 10"));
    ASSERT_TRUE(ctl().gaming);
    ASSERT_EQ("", script("tap uiGame/prop3\nwait 1"));
    EXPECT_FALSE(ctl().gaming);
    float p = ctl().progress->value();
    ASSERT_EQ("", script("tap uiGame/prop2\nwait 2"));
    EXPECT_NEAR(ctl().progress->value(), std::min(1.f, p + 0.1f), 1e-5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data().props[size_t(i)].number, 0) << i;
    // out of stock: the shop, nothing spent
    ASSERT_EQ("", script("tap uiGame/prop2"));
    EXPECT_TRUE(onStack(ui().uiShop));
    EXPECT_EQ(data().props[2].number, 0);
}

}  // namespace
}  // namespace tarvo::test
