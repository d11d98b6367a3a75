// Audio over SDL2_mixer: every player owns one mixer channel; clips are the synthesized ones,
// converted once to the device's format.

#include "platform/Audio.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace tarvo {

namespace {

class SdlAudio;

class SdlPlayer final : public AudioPlayer {
public:
    SdlPlayer(SdlAudio& dev, int channel) : dev_(dev), channel_(channel) {}
    ~SdlPlayer() override { Mix_HaltChannel(channel_); }
    void setClip(std::string_view name) override;
    const std::string& clip() const override { return name_; }
    void setVolume(float v) override {
        volume_ = std::clamp(v, 0.f, 1.f);
        Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME));
    }
    float volume() const override { return volume_; }
    void play() override {
        ++plays_;
        if (chunk_) Mix_PlayChannel(channel_, chunk_, 0);
    }
    void stop() override { Mix_HaltChannel(channel_); }
    bool isPlaying() const override { return Mix_Playing(channel_) != 0; }
    int plays() const override { return plays_; }

private:
    SdlAudio& dev_;
    int channel_;
    std::string name_;
    Mix_Chunk* chunk_ = nullptr;
    float volume_ = 1;
    int plays_ = 0;
};

class SdlAudio final : public AudioDevice {
public:
    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(16);
        return true;
    }
    std::unique_ptr<AudioPlayer> makePlayer() override {
        if (next_ >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(next_ + 8);
        return std::make_unique<SdlPlayer>(*this, next_++);
    }
    void step(double) override {}

    Mix_Chunk* chunk(std::string_view name) {
        auto it = chunks_.find(std::string(name));
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = nullptr;
        if (const AudioClip* clip = bank().find(name)) {
            auto wav = SoundBank::toWav(*clip);
            c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
            if (!c) Log::warn("cannot load the sound " + std::string(name) + ": " + Mix_GetError());
        } else {
            Log::warn("no sound named \"" + std::string(name) + "\"");
        }
        chunks_[std::string(name)] = c;
        return c;
    }

private:
    std::map<std::string, Mix_Chunk*> chunks_;
    int next_ = 0;
};

void SdlPlayer::setClip(std::string_view name) {
    stop();
    name_ = std::string(name);
    chunk_ = dev_.chunk(name);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::create(bool headless) {
    if (!headless) {
        auto dev = std::make_unique<SdlAudio>();
        if (dev->open()) return dev;
        Log::warn(std::string("no audio device, playing silently: ") + SDL_GetError());
    }
    return std::make_unique<SimulatedAudio>();
}

}  // namespace tarvo
