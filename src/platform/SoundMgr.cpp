/*
 * Plays effects on a rotating pool and music on one separate player. Each update() asks the switch
 * afresh and starts, stops or moves on the music to match. The volume setters only mark a change;
 * commitVolumes() hands both volumes over together, so many small steps cost one store.
 */
#include "platform/SoundMgr.h"

#include <algorithm>
#include <cassert>

namespace tarvo {


SoundMgr::SoundMgr(AudioDevice& device, int effectPlayers, std::vector<std::string> tracks, float musicVolume)
    : tracks_(std::move(tracks)), musicVolume_(std::clamp(musicVolume, 0.f, 1.f)) {
    assert(effectPlayers >= 1 && "SoundMgr needs at least one effect player");
    for (int i = 0; i < effectPlayers; ++i) sources.push_back(device.makePlayer());
    bg = device.makePlayer();
    bg->setVolume(musicVolume_);
}

SoundMgr::~SoundMgr() = default;

bool SoundMgr::musicOn() const { return !musicSwitch || musicSwitch(); }
bool SoundMgr::effectOn() const { return !effectSwitch || effectSwitch(); }

void SoundMgr::play(const std::string& clip, float vol) {
    if (!effectOn()) return;
    ++idx;
    // idx is raised first, so with 3 players the effects use 1, 2, 0, 1; the fourth takes the
    // first one's player without asking whether it still sounds.
    AudioPlayer& p = *sources[size_t(idx) % sources.size()];
    p.setVolume(vol * effectVolume_);
    p.setClip(clip);
    p.play();
}

void SoundMgr::setMusicVolume(float v) {
    v = std::clamp(v, 0.f, 1.f);
    if (v == musicVolume_) return;
    musicVolume_ = v;
    bg->setVolume(v);
    volumesChanged_ = true;
}

void SoundMgr::setEffectVolume(float v) {
    v = std::clamp(v, 0.f, 1.f);
    if (v == effectVolume_) return;
    // Read by the next play(); no player is touched here.
    effectVolume_ = v;
    volumesChanged_ = true;
}

void SoundMgr::commitVolumes() {
    if (!volumesChanged_) return;
    volumesChanged_ = false;
    if (storeVolumes) storeVolumes(musicVolume_, effectVolume_);
}

void SoundMgr::chooseTrack() {
    if (tracks_.empty()) return;
    bg->setClip(tracks_[size_t(bgidx) % tracks_.size()]);
    ++bgidx;
}

void SoundMgr::start() {
    chooseTrack();
    if (musicOn()) bg->play();
}

void SoundMgr::update() {
    bool on = musicOn();
    // Must come before play() below: music switched off and on again goes to the next track.
    if (!bg->isPlaying() && on) chooseTrack();
    if (bg->isPlaying() && !on) bg->stop();
    if (!bg->isPlaying() && on) bg->play();
}

}  // namespace tarvo
