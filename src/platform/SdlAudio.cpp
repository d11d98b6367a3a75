// Audio over SDL2_mixer: every player owns one mixer channel; clips are the synthesized ones,
// converted once to the device's format.
//
// Opening the sound device can take a long time (a sound server that does not answer, drivers
// probed one after the other), and the clips take a while to synthesize: both happen on a worker
// thread from the moment the device is made, so the window shows its first frame without waiting.
// Until the worker is done a player that was asked to play counts as playing and starts when the
// device is ready (a few frames later). When no device opens, the players play silently for their
// clip's length, as the headless game's do.

#include "platform/Audio.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

namespace {

class SdlAudio;

class SdlPlayer final : public AudioPlayer {
public:
    SdlPlayer(SdlAudio& dev, int channel);
    ~SdlPlayer() override;
    void setClip(std::string_view name) override;
    const std::string& clip() const override { return name_; }
    void setVolume(float v) override;
    float volume() const override { return volume_; }
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    int plays() const override { return plays_; }

    // The device has opened (or failed to): the player's volume goes to its channel and a play
    // that waited starts.
    void deviceSettled();
    void step(double dt);

private:
    void start();

    SdlAudio& dev_;
    int channel_;
    std::string name_;
    float volume_ = 1;
    int plays_ = 0;
    bool pending_ = false;  // asked to play while the device was still opening
    double silentLeft_ = 0;  // without a device: game time left of the clip "playing"
};

class SdlAudio final : public AudioDevice {
public:
    enum class State { Opening, Open, Silent };

    SdlAudio() {
        // An SDL thread, so SDL frees what it keeps per thread (its error text) when it ends.
        worker_ = SDL_CreateThread(&SdlAudio::openOnWorker, "audio-open", this);
        if (!worker_) openOnWorker(this);
    }
    ~SdlAudio() override {
        waitUntilOpen();
        if (state_ != State::Open) return;
        Mix_HaltChannel(-1);
        for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void waitUntilOpen() override {
        join();
        settle();
    }

    std::unique_ptr<AudioPlayer> makePlayer() override {
        const int channel = next_++;
        if (state_ == State::Open && channel >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(channel + 8);
        return std::make_unique<SdlPlayer>(*this, channel);
    }

    void step(double dt) override {
        settle();
        for (SdlPlayer* p : players_) p->step(dt);
    }

    State state() const { return state_; }

    Mix_Chunk* chunk(const std::string& name) {
        auto it = chunks_.find(name);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = nullptr;
        if (const AudioClip* clip = bank().find(name)) {
            auto wav = SoundBank::toWav(*clip);
            c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
            if (!c) Log::warn("cannot load the sound " + name + ": " + Mix_GetError());
        } else {
            Log::warn("no sound named \"" + name + "\"");
        }
        chunks_[name] = c;
        return c;
    }

    std::vector<SdlPlayer*> players_;

private:
    static int openOnWorker(void* self) {
        auto* dev = static_cast<SdlAudio*>(self);
        dev->failure_ = dev->openDevice();
        dev->opened_.store(true, std::memory_order_release);
        return 0;
    }

    void join() {
        if (worker_) SDL_WaitThread(worker_, nullptr);
        worker_ = nullptr;
    }

    // On the worker thread: opens the device and synthesizes the clips; the reason when no device
    // opens (SDL keeps its error text per thread, so it travels back with the answer).
    std::optional<std::string> openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            std::string why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return why;
        }
        bank().find("music");  // the whole bank, once per process
        return std::nullopt;
    }

    // On the main thread, once the worker is done: the players get their channels.
    void settle() {
        if (state_ != State::Opening || !opened_.load(std::memory_order_acquire)) return;
        join();
        if (failure_) {
            state_ = State::Silent;
            Log::warn("no audio device, playing silently: " + *failure_);
        } else {
            state_ = State::Open;
            Mix_AllocateChannels(std::max(16, next_ + 8));
        }
        for (SdlPlayer* p : players_) p->deviceSettled();
    }

    SDL_Thread* worker_ = nullptr;
    std::atomic<bool> opened_{false};     // set by the worker once failure_ holds its answer
    std::optional<std::string> failure_;  // written by the worker, read after opened_
    State state_ = State::Opening;
    std::map<std::string, Mix_Chunk*> chunks_;
    int next_ = 0;
};

SdlPlayer::SdlPlayer(SdlAudio& dev, int channel) : dev_(dev), channel_(channel) {
    dev_.players_.push_back(this);
    if (dev_.state() == SdlAudio::State::Open) Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME));
}

SdlPlayer::~SdlPlayer() {
    if (dev_.state() == SdlAudio::State::Open) Mix_HaltChannel(channel_);
    auto& v = dev_.players_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void SdlPlayer::setClip(std::string_view name) {
    stop();
    name_ = std::string(name);
}

void SdlPlayer::setVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    if (dev_.state() == SdlAudio::State::Open) Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME));
}

void SdlPlayer::play() {
    ++plays_;
    if (dev_.state() == SdlAudio::State::Opening)
        pending_ = dev_.bank().has(name_);
    else
        start();
}

void SdlPlayer::start() {
    if (dev_.state() == SdlAudio::State::Open) {
        if (Mix_Chunk* c = dev_.chunk(name_)) Mix_PlayChannel(channel_, c, 0);
    } else {
        silentLeft_ = dev_.bank().seconds(name_);
    }
}

void SdlPlayer::stop() {
    pending_ = false;
    silentLeft_ = 0;
    if (dev_.state() == SdlAudio::State::Open) Mix_HaltChannel(channel_);
}

bool SdlPlayer::isPlaying() const {
    switch (dev_.state()) {
        case SdlAudio::State::Opening: return pending_;
        case SdlAudio::State::Open: return Mix_Playing(channel_) != 0;
        case SdlAudio::State::Silent: return silentLeft_ > 0;
    }
    return false;
}

void SdlPlayer::deviceSettled() {
    if (dev_.state() == SdlAudio::State::Open) Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME));
    if (pending_) {
        pending_ = false;
        start();
    }
}

void SdlPlayer::step(double dt) {
    if (silentLeft_ > 0) silentLeft_ -= dt;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::create(bool headless) {
    if (headless) return std::make_unique<SimulatedAudio>();
    return std::make_unique<SdlAudio>();
}

}  // namespace tarvo
