// The synthesized sounds and the window's audio device, which opens on a worker thread.

#include "platform/Audio.h"
#include "platform/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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

// The measure: a full-scale 997 Hz sine is -3.01 LUFS at any rate; silence has no loudness.
TEST(Loudness, AFullScaleSineIsMinusThreeAtEveryRate) {
    for (int rate : {22050, 44100, 48000}) {
        std::vector<float> sine(static_cast<size_t>(rate));
        for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(2 * M_PI * 997 * double(i) / rate));
        EXPECT_NEAR(Loudness::lufs(sine, rate), -3.01, 0.05) << rate;
    }
    EXPECT_TRUE(std::isinf(Loudness::lufs(std::vector<float>(1000, 0.f), 22050)));
}

// What a player hears: every effect at the volume its rule plays it at lies within 4 LU of the
// others, and the music at its default volume 6 to 10 LU under them.
TEST(SoundBank, EffectsSoundAlikeAtTheirRulesVolumesAndTheMusicSitsUnderThem) {
    struct Played {
        const char* clip;
        double volume;  // the rule's
    };
    const Played effects[] = {{"btn", 1},      {"move", 1},          {"pass", 0.3},     {"fail", 1},
                              {"cook", 1},     {"cookGood", 1},      {"cookExcellent", 1}, {"upgrade", 1},
                              {"achieve", 1},  {"coin", 1}};
    SoundBank bank;
    auto heard = [&](const char* clip, double volume) {
        const AudioClip* c = bank.find(clip);
        return Loudness::lufs(c->samples, c->rate) + 20 * std::log10(volume);
    };
    std::vector<double> levels;
    for (const Played& e : effects) levels.push_back(heard(e.clip, e.volume));
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*loudest - *quietest, 4.0) << "loudest " << effects[loudest - levels.begin()].clip << ", quietest "
                                         << effects[quietest - levels.begin()].clip;
    double sum = 0;
    for (double l : levels) sum += l;
    const double under = sum / double(levels.size()) - heard("music", 0.45);  // sound.musicVolume's default
    EXPECT_GE(under, 6.0);
    EXPECT_LE(under, 10.0);
    for (const std::string& name : bank.names()) {
        int peak = 0;
        for (int16_t v : bank.find(name)->samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LT(peak, 32767 * 0.95) << name << " comes close to clipping";
    }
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
