// Audio over SDL's own device: every player owns one channel of a small mixer that adds the
// playing clips into the device's buffer on SDL's audio thread. The clips are the synthesized ones
// (mono, 16 bits); the device is opened in that form and SDL converts for the hardware.
//
// Opening the sound device can take a long time (a sound server that does not answer, drivers
// probed one after the other), and the clips take a while to synthesize: both happen on a worker
// thread from the moment the device is made, so the window shows its first frame without waiting.
// Until the worker is done a player that was asked to play counts as playing and starts when the
// device is ready (a few frames later). When no device opens, the players play silently for their
// clip's length, as the headless game's do.

#include "platform/Audio.h"
#include "platform/Log.h"

#include "platform/SdlCalls.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

namespace {

class SdlAudio;

#if !defined(__EMSCRIPTEN__)
// ALSA prints its own lines for every device it fails to open ("ALSA lib pcm.c:...: Unknown PCM
// default"), while SDL's answer already says why: its library gets a handler that keeps quiet.
// SDL loads ALSA itself; this finds the same library (nothing links it), and leaves it loaded so
// the handler stays in place when SDL opens it.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA here: nothing to quiet
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
}
#else
void quietAlsaErrors() {}
#endif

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
        if (std::string why; !SdlLibrary::load(why)) {  // played silently, as without a device
            failure_ = why;
            opened_.store(true, std::memory_order_release);
            return;
        }
        // An SDL thread, so SDL frees what it keeps per thread (its error text) when it ends.
        worker_ = SDL_CreateThread(&SdlAudio::openOnWorker, "audio-open", this);
        if (!worker_) openOnWorker(this);
    }
    ~SdlAudio() override {
        waitUntilOpen();
        if (state_ != State::Open) return;
        SDL_CloseAudioDevice(device_);  // the audio thread has stopped once this returns
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void waitUntilOpen() override {
        join();
        settle();
    }

    std::unique_ptr<AudioPlayer> makePlayer() override {
        const int channel = next_++;
        Locked lock(*this);
        if (size_t(channel) >= channels_.size()) channels_.resize(size_t(channel) + 8);
        return std::make_unique<SdlPlayer>(*this, channel);
    }

    void step(double dt) override {
        settle();
        for (SdlPlayer* p : players_) p->step(dt);
    }

    State state() const { return state_; }

    // The clip's samples at the device's rate; null for an unknown name. All of them are made while
    // the device opens; the main thread asks only once it has settled.
    const std::vector<int16_t>* samples(const std::string& name) {
        auto it = samples_.find(name);
        if (it != samples_.end()) return it->second.empty() ? nullptr : &it->second;
        std::vector<int16_t>& out = samples_[name];
        if (const AudioClip* clip = bank().find(name)) {
            out = atDeviceRate(*clip);
        } else {
            Log::warn("no sound named \"" + name + "\"");
        }
        return out.empty() ? nullptr : &out;
    }

    // What the players change on the mixer, under the device's lock.
    void startChannel(int c, const std::vector<int16_t>* clip, float volume) {
        Locked lock(*this);
        channels_[size_t(c)] = Channel{clip, 0, volume};
    }
    void stopChannel(int c) {
        Locked lock(*this);
        channels_[size_t(c)].clip = nullptr;
    }
    void setChannelVolume(int c, float volume) {
        Locked lock(*this);
        channels_[size_t(c)].volume = volume;
    }
    bool channelPlaying(int c) {
        Locked lock(*this);
        return channels_[size_t(c)].clip != nullptr;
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
        quietAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SdlAudio::mix;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the hardware takes
        if (device_ == 0) {
            std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return why;
        }
        // Every clip synthesized and at the device's rate here, off the frames: a clip's first play
        // then costs its frame nothing (the music's resampling alone took a browser's frame 18 ms).
        for (const std::string& name : bank().names()) samples(name);
        return std::nullopt;  // the device stays paused until the main thread settles
    }

    struct Channel {
        const std::vector<int16_t>* clip = nullptr;  // playing while set
        size_t at = 0;
        float volume = 1;
    };
    // Holds the audio thread off the channels for a scope.
    struct Locked {
        explicit Locked(SdlAudio& a) : device(a.state_ == State::Open ? a.device_ : 0) {
            if (device) SDL_LockAudioDevice(device);
        }
        ~Locked() {
            if (device) SDL_UnlockAudioDevice(device);
        }
        SDL_AudioDeviceID device;
    };

    // On SDL's audio thread: the playing channels, added with their volumes and clipped.
    static void mix(void* self, Uint8* stream, int bytes) {
        auto* dev = static_cast<SdlAudio*>(self);
        auto* out = reinterpret_cast<int16_t*>(stream);
        const size_t n = size_t(bytes) / sizeof(int16_t);
        dev->sum_.assign(n, 0);
        for (Channel& c : dev->channels_) {
            if (!c.clip) continue;
            const size_t take = std::min(n, c.clip->size() - c.at);
            for (size_t i = 0; i < take; ++i) dev->sum_[i] += c.volume * float((*c.clip)[c.at + i]);
            c.at += take;
            if (c.at >= c.clip->size()) c.clip = nullptr;
        }
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::clamp(dev->sum_[i], -32768.f, 32767.f));
    }

    // A clip resampled to the device's rate when it was made at another.
    static std::vector<int16_t> atDeviceRate(const AudioClip& clip) {
        if (clip.rate == kRate || clip.rate <= 0) return clip.samples;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.rate, AUDIO_S16SYS, 1, kRate) < 0) return {};
        cvt.len = int(clip.samples.size() * sizeof(int16_t));
        std::vector<uint8_t> buf(size_t(cvt.len) * size_t(std::max(1, cvt.len_mult)));
        std::copy_n(reinterpret_cast<const uint8_t*>(clip.samples.data()), size_t(cvt.len), buf.data());
        cvt.buf = buf.data();
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        std::vector<int16_t> out(size_t(cvt.len_cvt) / sizeof(int16_t));
        std::copy_n(buf.data(), out.size() * sizeof(int16_t), reinterpret_cast<uint8_t*>(out.data()));
        return out;
    }

    // On the main thread, once the worker is done: the players get their channels.
    void settle() {
        if (state_ != State::Opening || !opened_.load(std::memory_order_acquire)) return;
        join();
        if (failure_) {
            state_ = State::Silent;
            Log::warn("No sound device: playing without sound (" + *failure_ + ")");
        } else {
            state_ = State::Open;
            SDL_PauseAudioDevice(device_, 0);  // from now on the channels are only touched under the lock
        }
        for (SdlPlayer* p : players_) p->deviceSettled();
    }

    SDL_Thread* worker_ = nullptr;
    std::atomic<bool> opened_{false};     // set by the worker once failure_ holds its answer
    std::optional<std::string> failure_;  // written by the worker, read after opened_
    State state_ = State::Opening;
    static constexpr int kRate = 44100;
    SDL_AudioDeviceID device_ = 0;
    std::map<std::string, std::vector<int16_t>> samples_;  // by clip name, made while opening
    std::vector<Channel> channels_;  // one a player; the audio thread reads them under the lock
    std::vector<float> sum_;         // the audio thread's mixing buffer
    int next_ = 0;
};

SdlPlayer::SdlPlayer(SdlAudio& dev, int channel) : dev_(dev), channel_(channel) {
    dev_.players_.push_back(this);
}

SdlPlayer::~SdlPlayer() {
    dev_.stopChannel(channel_);
    auto& v = dev_.players_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void SdlPlayer::setClip(std::string_view name) {
    stop();
    name_ = std::string(name);
}

void SdlPlayer::setVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    dev_.setChannelVolume(channel_, volume_);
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
        if (const std::vector<int16_t>* clip = dev_.samples(name_)) dev_.startChannel(channel_, clip, volume_);
    } else {
        silentLeft_ = dev_.bank().seconds(name_);
    }
}

void SdlPlayer::stop() {
    pending_ = false;
    silentLeft_ = 0;
    dev_.stopChannel(channel_);
}

bool SdlPlayer::isPlaying() const {
    switch (dev_.state()) {
        case SdlAudio::State::Opening: return pending_;
        case SdlAudio::State::Open: return dev_.channelPlaying(channel_);
        case SdlAudio::State::Silent: return silentLeft_ > 0;
    }
    return false;
}

void SdlPlayer::deviceSettled() {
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
