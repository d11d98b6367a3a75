// The synthesized sounds and the window's audio device, which opens on a worker thread.

#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarvo {
namespace {

TEST(SoundBank, HasEveryClipTheGameNamesAndTheyAreAudible) {
    SoundBank bank;
    for (const char* name : {"btn", "move", "pass", "fail", "cook", "upgrade", "achieve", "coin", "music"}) {
        const AudioClip* c = bank.find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->seconds(), 0.05) << name;
        int peak = 0;
        for (int16_t s : c->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << name;
    }
    EXPECT_GT(bank.find("music")->seconds(), 10);
    auto wav = SoundBank::toWav(*bank.find("btn"));
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
}

// The headless game times clips by their length without synthesizing them: the length it is
// told must be the synthesized clip's, to the sample.
TEST(SoundBank, KnowsEveryLengthWithoutSynthesizing) {
    SoundBank bank;
    for (const std::string& name : bank.names()) {
        ASSERT_TRUE(bank.has(name));
        EXPECT_DOUBLE_EQ(bank.seconds(name), bank.find(name)->seconds()) << name;
    }
    EXPECT_FALSE(bank.has("nope"));
    EXPECT_EQ(bank.seconds("nope"), 0);
    EXPECT_EQ(bank.find("nope"), nullptr);
}

// What the game asks of the window's device before it has opened is kept: the music started at
// start-up plays once the device is there; a stop meanwhile holds. Without any device the
// players play silently for their clip's length, as the headless game's do.
TEST(WindowAudio, KeepsWhatWasAskedWhileTheDeviceOpened) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        auto dev = AudioDevice::create(false);
        auto music = dev->makePlayer();
        auto stopped = dev->makePlayer();
        music->setClip("music");
        music->play();
        stopped->setClip("pass");
        stopped->play();
        stopped->stop();
        EXPECT_TRUE(music->isPlaying());
        EXPECT_FALSE(stopped->isPlaying());

        dev->waitUntilOpen();
        dev->step(1.0 / 60);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_FALSE(stopped->isPlaying());
        EXPECT_EQ(music->plays(), 1);

        auto late = dev->makePlayer();  // made after the device opened
        late->setClip("btn");
        late->play();
        EXPECT_TRUE(late->isPlaying());
        music->stop();
        EXPECT_FALSE(music->isPlaying());
        if (std::string(driver) != "dummy") {
            for (int i = 0; i < 10; ++i) dev->step(0.02);  // longer than the 0.12 s click
            EXPECT_FALSE(late->isPlaying());
        }
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tarvo
