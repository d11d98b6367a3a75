#pragma once
// The root object: owns every service of one run of the game and hands them on through one
// GameContext. The few handles that remain, for code that nothing can hand a service to
// (Engine::ins and the record's read-only views; see docs/architecture.md), are set while it
// lives; destroying it clears them, so a test builds a fresh game, scripts it and destroys it
// with nothing left behind.
//
//   GameOptions o;            // headless by default
//   o.userDir = tmp;          // preferences store, device id, log
//   o.now = makeLocalTime(2026, 5, 1, 12);
//   std::string error;
//   auto game = Game::create(o, error);
//   game->runFrames(60);
//   game->ui().pushUi(game->ui().uiError, false);

#include "platform/Clock.h"
#include "platform/SqlitePrefsStore.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvo {

class AdsHelper;
class AniQueue;
class Config;
class Drawables;
class Engine;
class HttpClient;
class GameSvr;
class MediationAdsIns;
class PlayerData;
class Progress;
class RecordSync;
class SaveRecord;
struct GameRecord;
class PrefsStore;
class Random;
class Settings;
class SoundMgr;
class UIMgr;
class AudioDevice;
class GetTipAni;
class GiftAni;
class RewardAnis;
class LocalAdService;
class LocalLeaderboard;
class PlatformScoreService;
class LocalPurchaseStore;
class FileTracker;
struct GameContext;

struct GameOptions {
    bool headless = true;
    std::filesystem::path userDir;       // empty: the default user folder
    std::filesystem::path dataDir;       // empty: the shipped data folder
    std::optional<LocalTime> now;        // start of the local clock; empty: the machine's clock
    std::optional<uint64_t> seed;        // empty: a seed from the clock
    std::filesystem::path settingsFile;  // empty: the user folder's settings.json
    // No HTTP client: nothing reaches the cloud server (the loading screen waits); for tests and tools.
    bool offline = false;
    // The headless surface's size; with windowSizeGiven (--window-size) also the window's, which
    // otherwise opens at the size kept in the user folder or one that fits the display.
    int pixelWidth = 540;
    int pixelHeight = 960;
    bool windowSizeGiven = false;
    // Headless: draw every frame whose picture changed, as a window does (--frame-stats).
    bool drawFrames = false;
};

class Game {
public:
    // The preferences keys of the player's volumes (0 to 1; the pause card's sliders).
    static constexpr const char* kMusicVolumeKey = "sound.musicVolume";
    static constexpr const char* kEffectVolumeKey = "sound.effectVolume";
    // The preferences key of the player's text size (1 to Engine::kMaxTextScale; the pause card).
    static constexpr const char* kTextScaleKey = "ui.textScale";
    // Builds every service and starts the screens; null with a reason when start-up cannot go on
    // (unreadable configuration, unwritable user folder).
    static std::unique_ptr<Game> create(const GameOptions& options, std::string& error);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame; false once the player closed the window.
    bool frame();
    void runFrames(int n);
    void runSeconds(double seconds);
    // Plays in the window until it is closed.
    int run();

    // The inspection record of scripts: base, stack, visible, labels, data, mission, missionCopy, stage.
    nlohmann::ordered_json dump() const;

    const GameOptions& options() const { return options_; }
    Engine& engine() { return *engine_; }
    UIMgr& ui() { return *ui_; }
    Settings& settings() { return *settings_; }
    Clock& clock() { return *clock_; }
    Random& random() { return *random_; }
    PrefsStore& prefs() { return *prefs_; }
    Config* config() { return config_.get(); }
    PlayerData* playerData();
    Progress& progress();
    RecordSync& sync();
    // The game's record, writable: for the root's own steps and for tests that arrange a record
    // (the screens receive only the operations on it).
    SaveRecord& record();
    SoundMgr& sound() { return *sound_; }
    AudioDevice& audio() { return *audio_; }
    AniQueue& aniQueue() { return *aniQueue_; }
    // The reward presentations (entries for the animation queue) and their pop-ups.
    RewardAnis& rewardAnis() { return *rewardAnis_; }
    GetTipAni& getTipAni() { return *getTipAni_; }
    GiftAni& giftAni() { return *giftAni_; }
    AdsHelper& ads() { return *ads_; }
    MediationAdsIns& mediationAds() { return *mediationAds_; }
    LocalAdService& adService() { return *adService_; }
    LocalPurchaseStore& purchaseStore() { return *purchases_; }
    FileTracker& tracker() { return *tracker_; }
    LocalLeaderboard& platformLeaderboard() { return *leaderboard_; }
    // The star and crown totals on the platform leaderboards.
    PlatformScoreService* scoreService() { return scoreService_.get(); }
    const std::string& deviceId() const { return deviceId_; }
    // The HTTP client, when one was wired (the frame loop polls it every frame).
    HttpClient* http() { return http_.get(); }
    void setHttpClient(std::unique_ptr<HttpClient> client);
    // The cloud server calls, over the HTTP client.
    GameSvr* gameSvr() { return gameSvr_.get(); }
    // The services as screens and modules receive them (flow/GameContext.h).
    GameContext& context() { return *context_; }

private:
    Game() = default;
    bool build(const GameOptions& options, std::string& error);
    // The steps of build, in order; those that can fail return false with the reason.
    bool openFolders(std::string& error);
    void startLog();
    bool loadSettings(std::string& error);
    void makeClockAndRandom();
    bool openPreferences(std::string& error);
    bool makeEngine(std::string& error);
    bool loadConfigAndRecord(std::string& error);
    void connectCloud();
    void makeSound();
    std::optional<float> storedSetting(const char* key, float lo, float hi, const char* what) const;
    void restoreVolumes();
    void restoreTextScale();
    void makePlatformServices();
    void buildScene();
    std::unique_ptr<GameContext> makeContext();
    void startServices();
    void reportFirstFrame(double buildStartMs, double windowMs);
    void beforeScene(double dt);

    GameOptions options_;
    std::string deviceId_;
    std::shared_ptr<std::ofstream> logFile_;
    bool logSinkSet_ = false;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;  // the clock when it follows the game's time
    std::unique_ptr<Random> random_;
    std::unique_ptr<Drawables> drawables_;
    std::unique_ptr<PrefsStore> prefs_;
    SqlitePrefsStore::Recovery prefsRecovery_;  // what opening the store had to set aside
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<GameSvr> gameSvr_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<GameRecord> record_;  // the save record, its owner, the sync and the operations
    std::unique_ptr<SoundMgr> sound_;
    std::unique_ptr<AdsHelper> ads_;
    std::unique_ptr<LocalAdService> adService_;
    std::unique_ptr<LocalPurchaseStore> purchases_;
    std::unique_ptr<FileTracker> tracker_;
    std::unique_ptr<LocalLeaderboard> leaderboard_;
    std::unique_ptr<PlatformScoreService> scoreService_;
    std::unique_ptr<MediationAdsIns> mediationAds_;
    UIMgr* ui_ = nullptr;          // in the scene, owned by the engine's root node
    AniQueue* aniQueue_ = nullptr;  // in the scene
    GetTipAni* getTipAni_ = nullptr;
    GiftAni* giftAni_ = nullptr;
    std::unique_ptr<RewardAnis> rewardAnis_;
    std::unique_ptr<GameContext> context_;
};

}  // namespace tarvo
