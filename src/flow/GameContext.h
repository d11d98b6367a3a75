#pragma once
// The services of one run of the game, as the screens and modules receive them: the root object
// (Game) fills one context once every service exists and hands it to each constructor from the
// screen table (src/game/ScreenRegistry.cpp). A screen keeps the context and reaches its services
// through it (`ctx_.ui.pushUi(ctx_.ui.uiShop, true)`, `ctx_.config.propItems`); none of them is
// ever absent, so no screen checks for one. The context lives as long as the game.
//
// Tests build a game (tests/screens/GameFixture.h) and take its context, or build the screens
// they need into its table with that context.

#include <functional>

namespace tarvo {

class AchieveProgress;
class AdsHelper;
class AniQueue;
class CampaignProgress;
class CookingProgress;
class Clock;
class Config;
class Drawables;
class Engine;
class GameSvr;
class PlatformLeaderboard;
class PlayerData;
class Progress;
class PurchaseStore;
class Random;
class RecordSync;
class Settings;
class SignGifts;
class SoundMgr;
class Tracker;
class UIMgr;

struct GameContext {
    UIMgr& ui;
    Engine& engine;
    Settings& settings;
    Clock& clock;
    Random& random;
    Drawables& drawables;
    const Config& config;
    // The record's owner: the reward presentations and the messages about the record. The record
    // itself is read through PlayerData::data and changed only through the operations below,
    // which alone hold it writable.
    PlayerData& player;
    Progress& progress;
    CookingProgress& cooking;
    AchieveProgress& achieve;
    CampaignProgress& campaign;
    SignGifts& signGifts;
    // The record's copies on the device and the server (the start-up's choice, offline play).
    RecordSync& sync;
    SoundMgr& sound;
    AdsHelper& ads;
    PurchaseStore& purchases;
    Tracker& tracker;
    PlatformLeaderboard& leaderboard;
    // The queue of reward animations and other presentations, in the scene.
    AniQueue& aniQueue;
    // The cloud server calls, or null while no HTTP client is wired (offline runs); the client
    // may be replaced while the game runs, so it is asked for each time.
    std::function<GameSvr*()> server;
};

}  // namespace tarvo
