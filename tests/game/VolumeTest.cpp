// The player's music and sound volumes: the pause card's sliders apply at once, scale every
// effect at its rule's volume, are kept on the device when the card closes and come back at the
// next start; a stored value that is not a volume leaves the default. The fail and coin clips
// are heard where a player expects them.

#include "screens/GameFixture.h"

#include "platform/SoundMgr.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/SqlitePrefsStore.h"
#include "play/UIPause.h"

namespace tarvo::test {
namespace {

class VolumeTest : public GameTest {
protected:
    SoundMgr& sound() { return ctx().sound; }
    // The volume the last effect was started at.
    float lastEffectVolume() {
        return sound().sources[size_t(sound().effectsPlayed()) % sound().sources.size()]->volume();
    }
};

TEST_F(VolumeTest, PauseSlidersApplyAtOnceAndComeBackAtTheNextStart) {
    start();
    const float musicDefault = sound().musicVolume();
    EXPECT_FLOAT_EQ(sound().effectVolume(), 1.f);
    ui().pushUi(ui().uiPause, true);
    game->runFrames(2);
    ASSERT_EQ(script("tap uiPause/card/soundVolume\n"), "");  // the middle of the slider
    EXPECT_FLOAT_EQ(sound().effectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(lastEffectVolume(), 0.5f) << "the click of the slider is heard at the new volume";
    sound().play("pass", 0.3f);
    EXPECT_FLOAT_EQ(lastEffectVolume(), 0.15f) << "a rule's volume, scaled";
    ui().get<UIPause>()->musicVolume->onChange(0.2f);  // dragged
    EXPECT_FLOAT_EQ(sound().bg->volume(), 0.2f);
    ASSERT_EQ(script("tap uiPause/card/continue\n"), "");
    game->runFrames(2);

    game.reset();
    start();
    EXPECT_FLOAT_EQ(sound().effectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound().musicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(sound().bg->volume(), 0.2f);
    game.reset();

    // A damaged value: the default plays, nothing stops.
    {
        std::string error;
        auto prefs = SqlitePrefsStore::open(userDir / "prefs.sqlite", error);
        ASSERT_TRUE(prefs) << error;
        ASSERT_TRUE(prefs->set(Game::kMusicVolumeKey, "loud"));
        ASSERT_TRUE(prefs->set(Game::kEffectVolumeKey, "7"));
    }
    start();
    EXPECT_FLOAT_EQ(sound().musicVolume(), musicDefault);
    EXPECT_FLOAT_EQ(sound().effectVolume(), 1.f);
}

TEST_F(VolumeTest, TheFailScreenSoundsItsClipAndAGoldRewardRingsTheCoin) {
    start();
    auto lastClip = [&] { return sound().sources[size_t(sound().effectsPlayed()) % sound().sources.size()]->clip(); };
    ui().pushUi(ui().uiFail, false);
    game->runFrames(1);
    EXPECT_EQ(lastClip(), "fail");
    ui().popUi(ui().uiFail);
    const int before = sound().effectsPlayed();
    ctx().player.pushAni(RewardAni{RewardAni::Kind::Get, 0, {RewardItem{"prop.salt", 2}}});
    game->runSeconds(3);
    EXPECT_EQ(sound().effectsPlayed(), before) << "a tip without gold rings nothing";
    ctx().player.pushAni(RewardAni{RewardAni::Kind::Get, 0, {RewardItem{ctx().config.gold, 40}}});
    game->runFrames(2);
    EXPECT_EQ(lastClip(), "coin");
}

}  // namespace
}  // namespace tarvo::test
