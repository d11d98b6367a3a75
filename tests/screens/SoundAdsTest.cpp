/*
 * Exercises sound playback, ad selection, video rewards, the error pop-up's timing and pause
 * reporting. The sound and AdsHelper tests build their objects directly on a simulated device or
 * fakes, while the AdsTest cases run a whole game. Time advances by stepping the device or running
 * frames, so those numbers decide on which side of a deadline a check falls.
 */
#include "GameFixture.h"

#include "ads/AdsHelper.h"
#include "ads/MediationAdsIns.h"
#include "platform/AdService.h"
#include "platform/Log.h"
#include "progress/PlayerData.h"
#include "platform/SoundMgr.h"
#include "flow/UIError.h"

#include <climits>
#include <fstream>

namespace tarvo::test {

TEST(SoundMgr, EffectsUseThePoolInTurnAndRespectTheSwitch) {
    SimulatedAudio dev;
    SoundMgr s(dev, 3, {"music"});
    for (int i = 0; i < 4; ++i) s.play("btn", 1.f);
    // Effects 1..4 went to players 1, 2, 0, 1.
    EXPECT_EQ(s.sources[0]->plays(), 1);
    EXPECT_EQ(s.sources[1]->plays(), 2);
    EXPECT_EQ(s.sources[2]->plays(), 1);
    PlayerData::Data record;
    record.effectOn = false;
    // The lambda reads the record when play() runs, so the fifth effect is dropped and the count
    // stays at 4.
    s.effectSwitch = [&] { return record.effectOn; };
    s.play("btn", 1.f);
    EXPECT_EQ(s.effectsPlayed(), 4);
}

TEST(SoundMgr, MusicFollowsTheSwitchAndMovesToTheNextTrack) {
    SimulatedAudio dev;
    SoundMgr s(dev, 1, {"btn", "move", "coin"});  // short clips stand in for tracks
    PlayerData::Data record;
    record.musicOn = false;
    s.musicSwitch = [&] { return record.musicOn; };
    s.start();
    // With music off, start() still chooses the first track without playing it, which is why
    // switching on later begins with "move".
    EXPECT_EQ(s.bg->clip(), "btn");
    EXPECT_FALSE(s.bg->isPlaying());
    record.musicOn = true;
    s.update();
    EXPECT_EQ(s.bg->clip(), "move");  // the track after the one last chosen
    EXPECT_TRUE(s.bg->isPlaying());
    record.musicOn = false;
    s.update();
    EXPECT_FALSE(s.bg->isPlaying());
    record.musicOn = true;
    s.update();
    EXPECT_EQ(s.bg->clip(), "coin");
    dev.step(5);  // the track ends; the list wraps around
    s.update();
    EXPECT_EQ(s.bg->clip(), "btn");
    EXPECT_TRUE(s.bg->isPlaying());

    // With one track the next clip is the same clip, so its name cannot show a restart. The count
    // can: one choice in start(), one after the clip ended.
    SoundMgr single(dev, 1, {"btn"});
    single.start();
    dev.step(5);
    single.update();
    EXPECT_EQ(single.bg->clip(), "btn");
    EXPECT_EQ(single.tracksChosen(), 2);
}

namespace {
// Counts the shows and keeps the callback without ever calling it. The order in typeName() lets
// the log lines tell two fakes apart.
class FakeAds final : public AdsImpl {
public:
    FakeAds(int order, bool loaded) : order_(order), loaded(loaded) {}
    bool isVideoLoaded() override { return loaded; }
    void showVideo(Finish cb) override {
        ++shows;
        kept = std::move(cb);
    }
    int adOrder() override { return order_; }
    std::string typeName() const override { return "FakeAds" + std::to_string(order_); }
    int order_;
    bool loaded;
    int shows = 0;
    Finish kept;
};
}  // namespace

TEST(AdsHelper, OrdersImplementationsAndShowsOnTheFirstReadyOne) {
    AdsHelper h;
    EXPECT_FALSE(h.isVideoLoaded());
    EXPECT_EQ(h.adOrder(), INT_MAX);
    bool called = false;
    h.showVideo([&](bool) { called = true; });
    EXPECT_FALSE(called);

    FakeAds two(2, true), one(1, false);
    h.addAdsImpl(&two);
    h.addAdsImpl(&one);
    h.addAdsImpl(&one);
    h.addAdsImpl(nullptr);
    // The duplicate and the null were ignored, and the lower order moved to the front although it
    // was added last.
    ASSERT_EQ(h.adsImpls.size(), 2u);
    EXPECT_EQ(h.adsImpls[0], &one);
    EXPECT_EQ(h.adOrder(), 1);
    EXPECT_TRUE(h.isVideoLoaded());
    LogCapture log;
    h.showVideo([](bool) {});
    EXPECT_EQ(one.shows, 0);
    EXPECT_EQ(two.shows, 1);
    EXPECT_TRUE(log.contains("adtp:FakeAds1 ready:False"));
    EXPECT_TRUE(log.contains("show adtp:FakeAds2 ready:True"));
}

using AdsTest = GameTest;

TEST_F(AdsTest, AWatchedVideoPaysOnceAndAClosedOneNever) {
    options.settingsFile = userDir / "over.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before start().
    std::ofstream(options.settingsFile) << R"({"ads": {"videoSeconds": 1}})";
    start();
    AdsHelper& ads = ctx().ads;
    ASSERT_TRUE(ads.isVideoLoaded());
    int paid = 0;
    // A true answer adds 1 and a false one 100, so a single sum of 1 rules out a second payment
    // (2) as well as a false answer (101).
    ads.showVideo([&](bool ok) { paid += ok ? 1 : 100; });
    game->runFrames(61);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(game->adService().showing());

    ads.showVideo([&](bool ok) { paid += ok ? 1 : 100; });
    game->runFrames(10);
    EXPECT_EQ(script("tap adVideo/close"), "");
    // Runs well past the video's one second: the closed video must not answer late either, with
    // true or with false.
    game->runFrames(90);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsTest, NoVideoMeansNoCallbackAndAReloadLineEvery120Seconds) {
    options.settingsFile = userDir / "over.json";
    std::ofstream(options.settingsFile) << R"({"ads": {"videoAvailable": false}})";
    start();
    MediationAdsIns& m = game->mediationAds();
    LogCapture log;
    bool called = false;
    ctx().ads.showVideo([&](bool) { called = true; });
    m.showVideo([&](bool) { called = true; });  // stored, nothing shown
    EXPECT_TRUE(m.videoFinishCb != nullptr);
    // This stretch covers the poll at 60 s, the next one those at 120 s and 180 s, and just the
    // last may write the line.
    game->runSeconds(100);
    EXPECT_FALSE(log.contains("reload admod video"));
    game->runSeconds(81);  // the driver polls every 60 s: at 180 s preshowTime passed 120
    int reloads = 0;
    for (auto& l : log.lines()) reloads += l.find("(mediation)reload admod video") != std::string::npos;
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(called);
    game->adService().setAvailable(true);
    game->runFrames(5);
    EXPECT_FALSE(called);  // a video becoming ready later does not answer the old request
}

TEST_F(AdsTest, SecondMessageWhileShownReplacesTheTextAndStaysItsTwoSeconds) {
    start();
    auto* err = ui().get<UIError>();
    err->setErrorText("first");
    ui().pushUi(ui().uiError, false);
    game->runSeconds(1);
    err->setErrorText("second");
    ui().pushUi(ui().uiError, false);
    EXPECT_EQ(ui().uiStack.size(), 2u);
    game->runFrames(2);
    EXPECT_EQ(err->error->text, "second");
    // The second message came at 1 s and ends at 3 s; this stops at about 2.9 s, and the next 0.2
    // s cross the end.
    game->runSeconds(1.9);  // the first message's 2 s are over: the second keeps its own
    EXPECT_EQ(ui().uiStack.size(), 2u);
    EXPECT_TRUE(err->active());
    game->runSeconds(0.2);  // and then both entries go together
    EXPECT_FALSE(err->active());
    EXPECT_TRUE(ui().uiStack.empty());
}

}  // namespace tarvo::test

namespace tarvo::test {

TEST_F(AdsTest, TheWindowGoingToTheBackgroundIsReportedToTheAdService) {
    start();
    LogCapture log;
    game->engine().input().push({InputEvent::Type::Pause, {}, {}});
    // A frame between the two events lets the pause be handled before the resume arrives.
    game->runFrames(1);
    game->engine().input().push({InputEvent::Type::Resume, {}, {}});
    game->runFrames(1);
    EXPECT_TRUE(log.contains("application paused: True"));
    EXPECT_TRUE(log.contains("application paused: False"));
}

}  // namespace tarvo::test
