// The local stand-ins of the outside services: purchase store, tracker, platform leaderboard,
// ad video.

#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/PlatformLeaderboard.h"
#include "platform/PurchaseStore.h"
#include "platform/Tracker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvo {
namespace {

// Drives the local services by stepping their time by hand. The purchase store and the leaderboard
// only queue an answer when asked, and a later update() delivers it, so the tests first check that
// nothing has arrived and then compare the answers in order. The ad video runs on engine frames
// instead, and the tracker is judged by the file it leaves behind.
struct Listener final : PurchaseStore::Listener {
    std::vector<std::string> calls;
    void onInitialized() override { calls.push_back("init"); }
    void onInitializeFailed(const std::string&) override { calls.push_back("init failed"); }
    void processPurchase(const std::string& id) override { calls.push_back("bought " + id); }
    void onPurchaseFailed(const std::string& id, const std::string&) override { calls.push_back("failed " + id); }
};

TEST(LocalPurchaseStore, AnswersLaterOnTheMainThreadAndFailsWhatSettingsSay) {
    LocalPurchaseStore store(false, {"pack7"}, 0.5);
    Listener l;
    // No listener is known yet, so the failure waits and reaches the one that initialize() names,
    // ahead of the answer to initialize() itself.
    store.initiatePurchase("pack2");  // before initialisation
    store.initialize({"pack2", "pack7"}, &l);
    EXPECT_TRUE(l.calls.empty());
    store.update(0.4);
    EXPECT_TRUE(l.calls.empty());
    // 0.4 and 0.1 add up to the delay of 0.5 s.
    store.update(0.1);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"failed pack2", "init"}));
    store.initiatePurchase("pack2");
    store.initiatePurchase("pack7");
    // Fails because it was not among the ids given to initialize(), whereas pack7 fails by the
    // store's settings.
    store.initiatePurchase("other");
    store.update(0.5);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"failed pack2", "init", "bought pack2", "failed pack7", "failed other"}));

    LocalPurchaseStore broken(true, {}, 0);
    Listener l2;
    broken.initialize({"pack2"}, &l2);
    broken.update(0.016);
    EXPECT_EQ(l2.calls, (std::vector<std::string>{"init failed"}));
}

TEST(FileTracker, AppendsNamedEventsWithTheirTokens) {
    auto file = std::filesystem::temp_directory_path() / "tarvo-tracker-test.log";
    // The tracker appends, so lines left by an earlier run would be read as this one's.
    std::filesystem::remove(file);
    {
        // The enclosing block ends the tracker before the file is read, so its output is complete
        // by then.
        FileTracker t(file, {{"shopOpened", "sh2p9d"}});
        t.trackEvent("shopOpened");
        t.trackEvent("unknown");
        t.trackEvent("shopOpened");
    }
    std::ifstream in(file);
    std::string a, b, c;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, "shopOpened sh2p9d");
    EXPECT_EQ(b, "shopOpened sh2p9d");
    EXPECT_FALSE(std::getline(in, c));
    std::filesystem::remove(file);
}

TEST(LocalLeaderboard, ReportsAnswerOnTheNextFrameOnlyWhenSignedIn) {
    LocalLeaderboard lb(true, true);
    std::vector<bool> answers;
    lb.reportScore(10, "stars", [&](bool ok) { answers.push_back(ok); });
    lb.activate();
    lb.authenticate([&](bool ok) { answers.push_back(ok); });
    // Need not wait for the sign-in answer: being called after authenticate() is enough.
    lb.reportScore(12, "stars", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    lb.update(0.016);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(lb.best("stars"), 12);

    LocalLeaderboard offline(false, true);
    offline.activate();
    bool signedIn = true;
    offline.authenticate([&](bool ok) { signedIn = ok; });
    offline.update(0.016);
    EXPECT_FALSE(signedIn);
}

TEST(LocalAdService, PlaysForItsLengthInAnOverlayAndRewardsOnlyAWatchedVideo) {
    // Made first so that it outlives the service, which works under its root.
    Engine engine(std::make_unique<HeadlessBackend>());
    LocalAdService svc(engine.root(), true, 1.0);
    svc.setClientSideCallbacks(true);
    int rewards = 0, closes = 0;
    svc.events().rewarded.push_back([&](int, const std::string&) { ++rewards; });
    svc.events().closed.push_back([&] { ++closes; });
    EXPECT_FALSE(svc.isRewardedVideoAvailable());  // not initialised
    svc.init("b7d3c1e9");
    ASSERT_TRUE(svc.isRewardedVideoAvailable());
    svc.showRewardedVideo();
    EXPECT_TRUE(svc.showing());
    EXPECT_FALSE(svc.isRewardedVideoAvailable());  // one at a time
    // 60 frames fill the video's 1 s, and one is to spare.
    for (int i = 0; i < 61; ++i) engine.frame();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(svc.showing());
    svc.showRewardedVideo();
    engine.frame();
    svc.closeEarly();
    // 1.5 s is longer than the whole video, so a reward still pending after the early close would
    // show up here.
    for (int i = 0; i < 90; ++i) engine.frame();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 2);
}

}  // namespace
}  // namespace tarvo
