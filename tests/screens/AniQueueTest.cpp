/*
 * Drives the animation queue of a headless game frame by frame and checks when its entries start
 * and end. An entry begins during a frame and holds the queue until completedAni is called; the
 * next one begins on a later frame, never inside that call. The first two tests push bare
 * callbacks and complete them by hand, while the reward tests push through rewardAnis and rely on
 * the presentations to release the queue themselves. Durations are counted in frames at 60 per
 * second, so the exact runFrames counts matter.
 */
#include "GameFixture.h"

#include "progress/Config.h"
#include "platform/AniCallback.h"
#include "platform/AniQueue.h"
#include "screens/GetTipAni.h"
#include "screens/GiftAni.h"
#include "screens/RewardAnis.h"

namespace tarvo::test {

using AniQueueTest = GameTest;

TEST_F(AniQueueTest, EntriesPushedTogetherRunOneAfterAnother) {
    start();
    AniQueue& q = game->aniQueue();
    std::vector<std::pair<char, uint64_t>> started;  // entry and frame
    auto frame = [this] { return game->engine().frameCount(); };
    // The name is captured by value because the entries run long after the loop variable is gone;
    // the rest is captured by reference to collect the results.
    for (char name : {'a', 'b', 'c'}) q.pushQueue([&, name] { started.emplace_back(name, frame()); });
    game->runFrames(1);
    ASSERT_EQ(started.size(), 1u);
    game->runFrames(5);
    EXPECT_EQ(started.size(), 1u);  // a has not completed
    q.completedAni();
    game->runFrames(1);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].first, 'b');
    q.completedAni();  // b completes in the frame it started
    EXPECT_EQ(started.size(), 2u);
    game->runFrames(1);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2].first, 'c');
    EXPECT_GT(started[2].second, started[1].second);
}

TEST_F(AniQueueTest, AnEntryPushedFromARunningEntryWaitsBehindTheOthers) {
    start();
    AniQueue& q = game->aniQueue();
    std::string order;
    q.pushQueue([&] {
        order += 'a';
        q.pushQueue([&] { order += 'z'; q.completedAni(); });
        q.completedAni();
    });
    q.pushQueue([&] { order += 'b'; q.completedAni(); });
    // Each entry completes itself, so three frames would do for a, b and z at one per frame; z
    // lands behind b because b was queued before a ran.
    game->runFrames(4);
    EXPECT_EQ(order, "abz");
}

TEST_F(AniQueueTest, RewardTipShowsOnlyItemsWithCountsForTwoSeconds) {
    start();
    auto& tip = game->getTipAni();
    game->rewardAnis().push({RewardAni::Kind::Get, 0, {{"emoji:🍬", 1}, {"emoji:🧂", 0}, {"ui.gold", 300}}});
    game->runFrames(1);
    ASSERT_TRUE(tip.active());
    // The zero-count item gets no row, so the 300 gold moves up to index 1.
    ASSERT_EQ(tip.rows().size(), 2u);
    EXPECT_EQ(tip.rows()[0]->item->picture, "emoji:🍬");
    EXPECT_EQ(tip.rows()[0]->number->text, "1");
    EXPECT_EQ(tip.rows()[1]->number->text, "300");
    // The frame that opened the tip is not part of its two seconds: it stays through 119 more
    // frames and closes on the 120th.
    game->runFrames(119);
    EXPECT_TRUE(tip.active());
    game->runFrames(1);
    EXPECT_FALSE(tip.active());
    EXPECT_FALSE(game->aniQueue().playing);
}

TEST_F(AniQueueTest, EmptyRewardShowsNothingAndLetsTheNextEntryStartSoon) {
    start();
    bool next = false;
    std::vector<RewardItem> zeros(5, RewardItem{"ui.gold", 0});
    game->rewardAnis().push({RewardAni::Kind::Get, 0, zeros});
    game->aniQueue().pushQueue([&] { next = true; });
    game->runFrames(1);
    EXPECT_FALSE(game->getTipAni().active());
    // With all five counts zero nothing is displayed, yet the entry must still complete, or the
    // callback behind it would never run.
    game->runFrames(2);
    EXPECT_TRUE(next);
}

TEST_F(AniQueueTest, GiftShowsFourCountsForThreeSecondsThenTheLevelUpFollows) {
    start();
    // The level already reached: the tip shows the step from 2 to 3, whose icons sit at zero-based
    // indexes 1 and 2.
    data().playerLevel = 3;
    game->rewardAnis().push({RewardAni::Kind::Gift, 3, {}});
    game->rewardAnis().push({RewardAni::Kind::LevelUp, 0, {}});
    game->runFrames(1);
    auto& gift = game->giftAni();
    ASSERT_TRUE(gift.active());
    std::vector<std::string> counts;
    for (Label* l : gift.propNum) counts.push_back(l->text);
    EXPECT_EQ(counts, (std::vector<std::string>{"3", "3", "6", "6"}));
    game->runFrames(180);
    EXPECT_FALSE(gift.active());
    EXPECT_FALSE(game->getTipAni().active());  // starts on a following frame
    game->runFrames(1);
    auto& tip = game->getTipAni();
    ASSERT_TRUE(tip.active());
    EXPECT_TRUE(tip.leveUpObj->active());
    EXPECT_FALSE(tip.getreward->active());
    EXPECT_EQ(tip.before->picture, ctx().config.playerLevels[1].icon);
    EXPECT_EQ(tip.after->picture, ctx().config.playerLevels[2].icon);
}

TEST_F(AniQueueTest, AniCallbackCallsOnceAfterItsWaitAndRemovesItself) {
    start();
    int calls = 0;
    auto& ani = game->engine().root().make<AniCallback>("banner");
    ani.hide();
    ani.setWaitTime(0.5);
    ani.setCb([&] { ++calls; });
    ani.show();
    // A wait of 0.5 s is 30 frames, so 29 must not fire it; two more pass the limit with a frame
    // to spare.
    game->runFrames(29);
    EXPECT_EQ(calls, 0);
    game->runFrames(2);
    EXPECT_EQ(calls, 1);
    // Looked up by name, since the reference may dangle once the node has removed itself.
    EXPECT_EQ(game->engine().root().find("banner"), nullptr);
}

}  // namespace tarvo::test
