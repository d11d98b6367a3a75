#pragma once
// Audio playback: players that take a clip by name and a volume, start, stop and report whether
// they play. Clips are synthesized by the game (SoundBank). Two devices:
//   SimulatedAudio  headless: nothing is heard; a player "plays" for its clip's length in game
//                   time, so music tracks end and follow each other exactly as in the window
//   SdlAudio        SDL2_mixer, one mixer channel per player (falls back to simulated when no
//                   audio device opens)

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct AudioClip {
    std::string name;
    int rate = 44100;
    std::vector<int16_t> samples;  // mono
    bool loops = false;            // the music track is meant to loop cleanly
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

// The game's synthesized clips: "btn", "move", "pass", "fail", "cook", "cookGood", "cookExcellent", "upgrade", "achieve",
// "coin", "music".
class SoundBank {
public:
    SoundBank();
    const AudioClip* find(std::string_view name) const;
    std::vector<std::string> names() const;
    // Writes a clip as a 16-bit mono WAV file (for listening to the synthesis).
    static std::vector<uint8_t> toWav(const AudioClip& clip);

private:
    // The clips are synthesized once per process and never change afterwards.
    const std::map<std::string, AudioClip, std::less<>>* clips_;
};

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Sets the sound (stops what was playing); an unknown name makes a silent player.
    virtual void setClip(std::string_view name) = 0;
    virtual const std::string& clip() const = 0;
    virtual void setVolume(float v) = 0;
    virtual float volume() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // How many times play() was called (tests and scripts).
    virtual int plays() const = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioPlayer> makePlayer() = 0;
    // Called once per frame with the frame's duration.
    virtual void step(double dt) = 0;
    const SoundBank& bank() const { return bank_; }

    // SDL2_mixer when it opens (and `headless` is false), simulated otherwise.
    static std::unique_ptr<AudioDevice> create(bool headless);

protected:
    SoundBank bank_;
};

class SimulatedAudio final : public AudioDevice {
public:
    std::unique_ptr<AudioPlayer> makePlayer() override;
    void step(double dt) override;

private:
    friend class SimulatedPlayer;
    std::vector<class SimulatedPlayer*> players_;
};

}  // namespace tarvo
