/*
 * Simulates playback by counting down each clip's length in game time. Players enter themselves in
 * the device's list when made and leave it when destroyed, and the device steps them through that
 * list, so it must outlive its players.
 */
#include "platform/Audio.h"

#include <algorithm>

namespace tarvo {

class SimulatedPlayer final : public AudioPlayer {
public:
    SimulatedPlayer(SimulatedAudio& dev) : dev_(dev) { dev_.players_.push_back(this); }
    ~SimulatedPlayer() override {
        auto& v = dev_.players_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void setClip(std::string_view name) override {
        stop();
        name_ = std::string(name);
        length_ = dev_.bank().seconds(name);  // known without synthesizing the clip
    }
    const std::string& clip() const override { return name_; }
    void setVolume(float v) override { volume_ = std::clamp(v, 0.f, 1.f); }
    float volume() const override { return volume_; }
    void play() override {
        ++plays_;
        left_ = length_;
        // A clip without length never counts as playing. Calling play() again restarts the
        // countdown from the full length.
        playing_ = length_ > 0;
    }
    void stop() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    int plays() const override { return plays_; }
    void step(double dt) {
        if (!playing_) return;
        // A 0.5 s clip stepped by 0.3 s has 0.2 s left, then stops on the second step; the
        // overshoot is dropped.
        left_ -= dt;
        if (left_ <= 0) playing_ = false;
    }

private:
    SimulatedAudio& dev_;
    std::string name_;
    double length_ = 0, left_ = 0;
    float volume_ = 1;
    bool playing_ = false;
    int plays_ = 0;
};

std::unique_ptr<AudioPlayer> SimulatedAudio::makePlayer() { return std::make_unique<SimulatedPlayer>(*this); }

void SimulatedAudio::step(double dt) {
    for (auto* p : players_) p->step(dt);
}

}  // namespace tarvo

