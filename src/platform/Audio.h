#pragma once
// Audio playback: players that take a clip by name and a volume, start, stop and report whether
// they play. Clips are synthesized by the game (SoundBank). Two devices:
//   SimulatedAudio  headless: nothing is heard; a player "plays" for its clip's length in game
//                   time, so music tracks end and follow each other exactly as in the window
//   SdlAudio        SDL's audio device and a small mixer, one channel per player; the device opens and the clips are
//                   synthesized on a worker thread, so making it never waits (players asked to
//                   play meanwhile start when it is ready); without a device the players play
//                   silently for their clip's length, as simulated ones do

#include "platform/SoundBank.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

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
    // Returns once the device has opened or failed to (a window device opens on a worker thread).
    // The root object calls it before it closes the window, so the two never meet in SDL.
    virtual void waitUntilOpen() {}
    const SoundBank& bank() const { return bank_; }

    // SDL's audio unless `headless` (then simulated).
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
