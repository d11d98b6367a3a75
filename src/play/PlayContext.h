#pragma once
// The services puzzle play uses: the game's context narrowed to play. The play screen makes one
// when it builds the game controller, and the controller hands it on to the stage, the props, the
// moves and the inputs, so nothing in play reaches for a process-wide handle. Tests can make one
// of the services they need.

namespace tarvo {

class AniQueue;
class Config;
class Drawables;
class Engine;
class PlayerData;
class Progress;
class SoundMgr;
class UIMgr;
struct GameContext;

struct PlayContext {
    UIMgr& ui;
    Engine& engine;
    const Config& config;
    Progress& progress;
    // The record's owner, for the reward presentations (pushAni).
    PlayerData& player;
    SoundMgr& sound;
    Drawables& drawables;
    // The presentations the level start waits for.
    AniQueue& aniQueue;

    static PlayContext of(const GameContext& game);
};

}  // namespace tarvo
