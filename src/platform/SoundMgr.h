#pragma once
// Music and sound effects. Music loops through the track list one track after the other and
// follows the record's musicOn switch every frame; effects are fired and forgotten on a small
// pool of players used in turn, so several can sound at once. The player's two volumes (0 to 1)
// scale the music and every effect (an effect at its rule's volume times the effects' volume);
// a change applies at once and is kept by storeVolumes when commitVolumes() is called.

#include "platform/Audio.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class SoundMgr {
public:

    // sources: the effect pool (at least one player); tracks: the music list.
    SoundMgr(AudioDevice& device, int effectPlayers, std::vector<std::string> tracks, float musicVolume = 0.45f);
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    std::vector<std::unique_ptr<AudioPlayer>> sources;
    std::unique_ptr<AudioPlayer> bg;
    // The player's music and effect switches (the save record's musicOn and effectOn); unset
    // switches count as on.
    std::function<bool()> musicSwitch;
    std::function<bool()> effectSwitch;

    void play(const std::string& clip, float vol);

    float musicVolume() const { return musicVolume_; }
    float effectVolume() const { return effectVolume_; }
    void setMusicVolume(float v);
    void setEffectVolume(float v);
    // Hands the volumes to storeVolumes when they changed since the last commit.
    void commitVolumes();
    std::function<void(float music, float effects)> storeVolumes;
    // The click of a button, a toggle or any other tap that acts: the one clip every click
    // plays (clickClip, set by the game), at full volume.
    std::string clickClip;
    void playClick() { play(clickClip, 1.f); }
    // Chooses the first track and starts it when music is on.
    void start();
    // Once per frame: keeps the music in step with musicOn.
    void update();

    int effectsPlayed() const { return idx; }
    int tracksChosen() const { return bgidx; }
    const std::vector<std::string>& tracks() const { return tracks_; }

private:
    void chooseTrack();
    bool musicOn() const;
    bool effectOn() const;
    std::vector<std::string> tracks_;
    float musicVolume_;
    float effectVolume_ = 1.f;
    bool volumesChanged_ = false;
    int idx = 0;
    int bgidx = 0;
};

}  // namespace tarvo
