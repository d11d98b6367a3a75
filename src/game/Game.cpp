#include "game/Game.h"

#include "ads/AdsHelper.h"
#include "ads/AdsHelperDriver.h"
#include "ads/MediationAdsIns.h"
#include "platform/AdService.h"
#include "platform/DeviceId.h"
#include "platform/PlatformLeaderboard.h"
#include "platform/PurchaseStore.h"
#include "platform/Tracker.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Drawables.h"
#include "platform/Engine.h"
#include "platform/HttpClient.h"
#include "platform/LaunchTime.h"
#include "platform/Host.h"
#include "online/GameSvr.h"
#include "online/PlatformScoreService.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/SqlitePrefsStore.h"
#include "platform/Widgets.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/GameRecord.h"
#include "puzzle/HrdMission.h"
#include "platform/AniQueue.h"
#include "screens/GetTipAni.h"
#include "screens/GiftAni.h"
#include "screens/RewardAnis.h"
#include "game/ScreenRegistry.h"
#include "screens/Art.h"
#include "platform/SoundMgr.h"
#include "flow/GameContext.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <iostream>

namespace tarvo {

namespace {
// Lines of the level file, so the configuration can check that every dish fits into it; -1 when
// the file cannot be read (start-up then stops: no level could start).
int levelLineCount(const std::filesystem::path& dataDir, std::string& error) {
    const auto text = readTextFile(dataDir / "levels.txt", error);
    if (!text) return -1;
    const LevelFile file(*text);
    size_t n = file.lineCount();
    if (n > 0 && file.line(n - 1).empty()) --n;  // the empty line after a final line feed is no level
    return static_cast<int>(n);
}

// The mission with the running level's step count and best (kept by the game controller).
nlohmann::ordered_json missionJson(const PlayerData::MissionData& m, const GameController* run) {
    nlohmann::ordered_json j = {{"level", m.level}};
    if (run) {
        j["curStep"] = run->steps();
        j["bestStep"] = run->bestSteps();
    }
    j["country"] = m.country;
    j["menu"] = m.menu;
    j["menuItem"] = m.menuItem;
    return j;
}

void collectLabels(const Node& n, const Node* base, nlohmann::ordered_json& out) {
    if (!n.visibleSelf() || n.removed()) return;
    if (auto* l = dynamic_cast<const Label*>(&n)) out[l->pathFrom(base)] = l->text;
    for (const auto& c : n.children()) collectLabels(*c, base, out);
}
}  // namespace

std::unique_ptr<Game> Game::create(const GameOptions& options, std::string& error) {
    std::unique_ptr<Game> g(new Game());
    if (!g->build(options, error)) return nullptr;
    return g;
}

bool Game::build(const GameOptions& o, std::string& error) {
    const double buildStartMs = LaunchTime::sinceLaunchMs();
    options_ = o;
    // Each step needs the ones before it; the first that fails stops start-up with its reason.
    if (!openFolders(error)) return false;
    startLog();
    if (!loadSettings(error)) return false;
    makeClockAndRandom();
    if (!openPreferences(error) || !makeEngine(error)) return false;
    const double windowMs = LaunchTime::sinceLaunchMs();
    if (!loadConfigAndRecord(error)) return false;
    connectCloud();
    makeSound();
    makePlatformServices();
    buildScene();
    startServices();
    reportFirstFrame(buildStartMs, windowMs);
    return true;
}

// The start-up timing report: one log line after the first frame.
void Game::reportFirstFrame(double buildStartMs, double windowMs) {
    engine_->firstFrameDone = [buildStartMs, windowMs, readyMs = LaunchTime::sinceLaunchMs()](bool presented) {
        const auto ms = [](double v) { return std::to_string(std::lround(v)) + " ms"; };
        const double now = LaunchTime::sinceLaunchMs();
        Log::info(std::string(presented ? "first frame presented " : "first frame (headless) done ") + ms(now) +
                  " after launch: before the game " + ms(buildStartMs) + ", settings, store and " +
                  (presented ? "window " : "backend ") + ms(windowMs - buildStartMs) + ", services and screens " +
                  ms(readyMs - windowMs) + ", first frame " + ms(now - readyMs));
    };
}

// The data folder and the user folder (made when missing).
bool Game::openFolders(std::string& error) {
    if (options_.dataDir.empty()) options_.dataDir = Paths::defaultDataDir();
    if (options_.userDir.empty()) options_.userDir = Paths::defaultUserDir();
    std::error_code ec;
    std::filesystem::create_directories(options_.userDir, ec);
    if (ec) {
        error = "cannot make the user folder " + options_.userDir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// The log in the user folder.
void Game::startLog() {
    // Every log line goes to the user folder's log; warnings and errors also to standard error.
    logFile_ = std::make_shared<std::ofstream>(options_.userDir / "tarvo.log", std::ios::app);
    Log::setSink([file = logFile_](LogLevel level, std::string_view line) {
        if (file && *file) {
            *file << Log::levelName(level) << " " << line << "\n";
            file->flush();
        }
        if (level >= LogLevel::Warn) std::cerr << "[" << Log::levelName(level) << "] " << line << "\n";
    });
    logSinkSet_ = true;
}

// The shipped settings with the user's override.
bool Game::loadSettings(std::string& error) {
    auto overrideFile = options_.settingsFile.empty() ? options_.userDir / "settings.json" : options_.settingsFile;
    if (!options_.settingsFile.empty() && !std::filesystem::exists(overrideFile)) {
        error = "no settings file " + overrideFile.string();
        return false;
    }
    auto settings = Settings::load(options_.dataDir / "settings.json", overrideFile, error);
    if (!settings) return false;
    settings_ = std::make_unique<Settings>(std::move(*settings));
    return true;
}

// The clock (manual when the options give a start) and the generator.
void Game::makeClockAndRandom() {
    if (options_.now) {
        auto mc = std::make_unique<ManualClock>(*options_.now);
        manualClock_ = mc.get();
        clock_ = std::move(mc);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    random_ = std::make_unique<Random>(options_.seed ? *options_.seed : Random::clockSeed());
}

// The preferences store and the device id.
bool Game::openPreferences(std::string& error) {
    std::string why;
    auto prefs = SqlitePrefsStore::open(options_.userDir / "prefs.sqlite", why);
    if (!prefs) {
        error = why;
        return false;
    }
    prefsRecovery_ = prefs->recovery();
    prefs_ = std::move(prefs);
    auto id = DeviceId::loadOrCreate(options_.userDir, why);
    if (!id) {
        error = why;
        return false;
    }
    deviceId_ = *id;
    return true;
}

// The window (or the headless backend), the engine, the drawings and the audio device.
bool Game::makeEngine(std::string& error) {
    std::unique_ptr<Backend> backend;
    if (options_.headless) {
        backend = std::make_unique<HeadlessBackend>(options_.pixelWidth, options_.pixelHeight, options_.drawFrames);
    } else {
        std::string why;
        WindowOptions window;
        if (options_.windowSizeGiven) {
            window.width = options_.pixelWidth;
            window.height = options_.pixelHeight;
        }
        window.stateFile = options_.userDir / "window.json";
        backend = makeWindowBackend(window, why);
        if (!backend) {
            error = why;
            return false;
        }
    }
    engine_ = std::make_unique<Engine>(std::move(backend));
    Engine::ins = engine_.get();

    drawables_ = std::make_unique<Drawables>();
    engine_->pictures = drawables_.get();
    registerArt(*drawables_);
    engine_->background = drawBackground;

    restoreTextScale();
    audio_ = AudioDevice::create(options_.headless);
    return true;
}

// The configuration tables, the save record and its progress operations.
bool Game::loadConfigAndRecord(std::string& error) {
    const int levelLines = levelLineCount(options_.dataDir, error);
    if (levelLines < 0) return false;
    config_ = Config::load(options_.dataDir, levelLines, *settings_, clock_->now(), error);
    if (!config_) return false;

    record_ = std::make_unique<GameRecord>(*config_, *prefs_, *clock_);
    record_->sync.load();
    // A damaged store was set aside; the record is lost unless it was among the rows copied out.
    if (const auto& r = prefsRecovery_; r.happened &&
        std::find(r.keysKept.begin(), r.keysKept.end(), PlayerData::kSaveKey) == r.keysKept.end())
        record_->sync.reportUnreadable("the preferences store was unusable (" + r.reason + "); set aside as " +
                                      r.movedTo.string());
    return true;
}

// The cloud server client.
void Game::connectCloud() {
    // The cloud: the host's client (libcurl trusting the local server's authority, or the
    // browser's) and the server calls.
    if (!options_.offline) setHttpClient(host::makeHttpClient(*settings_, options_.userDir));
}

// Music and effects, the record's switches and the one click sound.
void Game::makeSound() {
    const Audios& tracks = config_->campaignEnd ? config_->audios : config_->campaignAudios;
    sound_ = std::make_unique<SoundMgr>(*audio_, std::max(1, settings_->getInt("sound.effectPlayers", 4)), tracks.bgs,
                                        float(settings_->getDouble("sound.musicVolume", 0.45)));
    const PlayerData::Data& switches = record_->record.data;  // the sound goes before the record
    sound_->musicSwitch = [&switches] { return switches.musicOn; };
    sound_->effectSwitch = [&switches] { return switches.effectOn; };
    // Every click sounds the same: buttons and toggles through the widgets' hook, other taps
    // that act through playClick.
    sound_->clickClip = config_->audios.btn;
    Button::clickHook = [sound = sound_.get()](Node&) { sound->playClick(); };
    restoreVolumes();
}

// A number the player chose, kept on the device; empty (with a warning) when it is missing or
// not a number in [lo, hi].
std::optional<float> Game::storedSetting(const char* key, float lo, float hi, const char* what) const {
    const auto text = prefs_->get(key);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text->c_str(), &end);
    if (end == text->c_str() || !(v >= lo && v <= hi)) {
        Log::warn("Game: the stored " + std::string(key) + " \"" + *text + "\" is not " + what + "; the default applies");
        return std::nullopt;
    }
    return v;
}

// The player's volumes, kept on the device (not in the record: another device has other speakers).
void Game::restoreVolumes() {
    if (auto v = storedSetting(kMusicVolumeKey, 0.f, 1.f, "a volume")) sound_->setMusicVolume(*v);
    if (auto v = storedSetting(kEffectVolumeKey, 0.f, 1.f, "a volume")) sound_->setEffectVolume(*v);
    sound_->commitVolumes();  // what was just read needs no writing back
    sound_->storeVolumes = [prefs = prefs_.get()](float music, float effects) {
        prefs->set(kMusicVolumeKey, std::to_string(music));
        prefs->set(kEffectVolumeKey, std::to_string(effects));
    };
}

// The player's text size, kept on the device like the volumes (a small screen wants another).
void Game::restoreTextScale() {
    if (auto v = storedSetting(kTextScaleKey, 1.f, Engine::kMaxTextScale, "a text size")) engine_->setTextScale(*v);
    engine_->onTextScale = [prefs = prefs_.get()](float scale) { prefs->set(kTextScaleKey, std::to_string(scale)); };
}

// Purchases, the event tracker and the platform leaderboards.
void Game::makePlatformServices() {
    std::set<std::string> failing;
    if (const auto& f = settings_->get("purchases.failProducts"); f.is_array())
        for (const auto& id : f)
            if (id.is_string()) failing.insert(id.get<std::string>());
    purchases_ = std::make_unique<LocalPurchaseStore>(settings_->getBool("purchases.initFails", false), failing,
                                                      settings_->getDouble("purchases.delaySeconds", 0.5));
    std::map<std::string, std::string> tokens;
    if (const auto& t = settings_->get("tracker.events"); t.is_object())
        for (auto it = t.begin(); it != t.end(); ++it)
            if (it.value().is_string()) tokens[it.key()] = it.value().get<std::string>();
    tracker_ = std::make_unique<FileTracker>(options_.userDir / "tracker.log", std::move(tokens));
    leaderboard_ = std::make_unique<LocalLeaderboard>(settings_->getBool("leaderboard.signedIn", true),
                                                      settings_->getBool("leaderboard.reportsSucceed", true));
    scoreService_ = std::make_unique<PlatformScoreService>(*leaderboard_, settings_->getString("leaderboard.starId", ""),
                                                           settings_->getString("leaderboard.crownId", ""));
}

// The screen manager, the animation queue, the context, every screen and the ads.
void Game::buildScene() {
    ads_ = std::make_unique<AdsHelper>();

    ui_ = &engine_->root().make<UIMgr>();
    aniQueue_ = &engine_->root().make<AniQueue>();
    getTipAni_ = &aniQueue_->make<GetTipAni>(*config_);
    getTipAni_->hide();
    giftAni_ = &aniQueue_->make<GiftAni>(*config_);
    giftAni_->hide();
    rewardAnis_ = std::make_unique<RewardAnis>(*aniQueue_, *getTipAni_, *giftAni_, config_->gold,
                                               [this] { sound_->play(config_->audios.coin, 1.f); });
    record_->owner.pushAni = [r = rewardAnis_.get()](RewardAni a) { r->push(std::move(a)); };
    // The frame hooks come before the screens, so a screen may chain its own to them.
    engine_->beforeScene = [this](double dt) { beforeScene(dt); };
    // The back key has one listener, the exit watcher (ExitGame): it never closes a screen.
    // A page about to go: the record is written at once, not at the next frame.
    host::onLeaving([this] {
        if (record_) record_->sync.save();
    });
    engine_->onPause = [this](bool paused) {
        // Going to the background may be the last thing the app does: the record is written now.
        if (paused && record_) record_->sync.save();
        if (mediationAds_) mediationAds_->onApplicationPause(paused);
    };
    context_ = makeContext();
    registerScreens(*ui_, *context_, {scoreService_.get(), *rewardAnis_, options_.dataDir / "levels.txt"});
    engine_->root().make<AdsHelperDriver>(*ads_);
    // The ad video overlay lies above every screen.
    Node& overlays = engine_->root().make<Node>("overlays");
    adService_ = std::make_unique<LocalAdService>(overlays, settings_->getBool("ads.videoAvailable", true),
                                                  settings_->getDouble("ads.videoSeconds", 3));
    mediationAds_ = std::make_unique<MediationAdsIns>(
        *adService_, settings_->getString("ads.appKey", MediationAdsIns::kDefaultAppKey), deviceId_,
        settings_->getInt("ads.order", 1));

    // What the player must hear about the stored progress goes to the message pop-up.
    record_->owner.tellPlayer = [ui = ui_](const std::string& text) { ui->toast(text); };
}

// The services as the screens receive them.
std::unique_ptr<GameContext> Game::makeContext() {
    return std::unique_ptr<GameContext>(new GameContext{
        .ui = *ui_, .engine = *engine_, .settings = *settings_, .clock = *clock_, .random = *random_,
        .drawables = *drawables_, .config = *config_, .player = record_->owner, .progress = record_->progress,
        .cooking = record_->cooking, .achieve = record_->achieve, .campaign = record_->campaign,
        .signGifts = record_->signGifts, .sync = record_->sync,
        .sound = *sound_, .ads = *ads_, .purchases = *purchases_, .tracker = *tracker_,
        .leaderboard = *leaderboard_, .aniQueue = *aniQueue_, .server = [this] { return gameSvr_.get(); }});
}

// The start order of the services.
void Game::startServices() {
    // The start order: the record is loaded and corrected above; now the screens (the loading
    // screen becomes the base screen), the save loops, the music, the platform leaderboards and
    // the ads. The loading screen talks to the server from its first frame on.
    ui_->start();
    // A browser that keeps nothing (storage refused, a private window, full): said once, play goes on.
    host::onStorageProblem([ui = ui_](const std::string& why) { ui->toast("Progress is not kept in this browser: " + why); });
    record_->owner.start();
    record_->progress.updatePlayerLevel();
    sound_->start();
    scoreService_->start();
    mediationAds_->start(*ads_);
}

Game::~Game() {
    // Quitting (window closed, back twice, end of a script) keeps the last second of play.
    if (record_ && ui_) record_->sync.save();
    // The scene first: screens may still reach the services while they are freed.
    Button::clickHook = nullptr;
    host::onLeaving(nullptr);
    host::onStorageProblem(nullptr);
    if (audio_) audio_->waitUntilOpen();  // before the window goes
    if (engine_) {
        engine_->beforeScene = nullptr;
        engine_->onBack = nullptr;
        engine_->onEscape = nullptr;
        engine_->onKey = nullptr;
        engine_->onPause = nullptr;
    }
    if (record_) {
        record_->owner.pushAni = nullptr;
        record_->owner.tellPlayer = nullptr;
    }
    engine_.reset();
    context_.reset();
    rewardAnis_.reset();
    ui_ = nullptr;
    aniQueue_ = nullptr;
    sound_.reset();
    audio_.reset();
    mediationAds_.reset();
    adService_.reset();
    scoreService_.reset();
    leaderboard_.reset();
    tracker_.reset();
    purchases_.reset();
    ads_.reset();
    record_.reset();
    config_.reset();
    drawables_.reset();
    http_.reset();
    prefs_.reset();
    if (logSinkSet_) Log::setSink({});
}

void Game::setHttpClient(std::unique_ptr<HttpClient> client) {
    // The server calls go through the current client: the server-save loop and grade updates.
    if (record_) {
        record_->sync.uploader = nullptr;
        record_->owner.gradeReporter = nullptr;
    }
    gameSvr_.reset();
    http_ = std::move(client);
    if (!http_ || !settings_) return;
    gameSvr_ = GameSvr::fromSettings(*http_, *settings_, options_.userDir);
    if (record_) {
        record_->sync.uploader = gameSvr_.get();
        record_->owner.gradeReporter = gameSvr_.get();
    }
}

void Game::beforeScene(double dt) {
    if (manualClock_) manualClock_->advance(dt);
    if (http_) http_->poll();
    audio_->step(dt);
    record_->progress.update(dt);  // the refresh-card timer first: the device save writes what it changed
    record_->sync.update(dt);
    sound_->update();
    mediationAds_->update(dt);
    purchases_->update(dt);
    leaderboard_->update(dt);
}

PlayerData* Game::playerData() { return record_ ? &record_->owner : nullptr; }
Progress& Game::progress() { return record_->progress; }
RecordSync& Game::sync() { return record_->sync; }
SaveRecord& Game::record() { return record_->record; }

bool Game::frame() { return engine_->frame(); }

void Game::runFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
}

void Game::runSeconds(double seconds) {
    int frames = int(seconds * 60.0 + 0.5);
    runFrames(frames);
}

int Game::run() {
    host::runFrameLoop([this] { return engine_->frame(); });
    return 0;
}

nlohmann::ordered_json Game::dump() const {
    nlohmann::ordered_json j;
    UIMgr& ui = *ui_;
    j["base"] = ui.fieldName(ui.baseScreen());
    nlohmann::ordered_json stack = nlohmann::ordered_json::array();
    for (Screen* s : ui.uiStack) stack.push_back(ui.fieldName(s));
    j["stack"] = stack;
    nlohmann::ordered_json visible = nlohmann::ordered_json::array();
    nlohmann::ordered_json labels = nlohmann::ordered_json::object();
    for (auto& [name, s] : ui.fields()) {
        if (!s || !s->active()) continue;
        visible.push_back(name);
        collectLabels(*s, s->parent(), labels);
    }
    // A shown tutorial hint's text ("guide5/bubble/text").
    for (Node* g : ui.guide)
        if (g && g->active()) collectLabels(*g, g->parent(), labels);
    j["visible"] = visible;
    j["labels"] = labels;
    // Where the keyboard's focus ring shows ("uiMain/start"), or null while none shows.
    const Screen* keys = ui.keyScreen();
    const FocusRing* ring = keys ? keys->focusRing() : nullptr;
    const Node* focused = ring && ring->showing() ? ring->focused() : nullptr;
    j["focus"] = focused ? nlohmann::ordered_json(focused->pathFrom(keys->parent())) : nlohmann::ordered_json();
    const SaveRecord& saved = record_->record;
    j["data"] = PlayerData::toJson(saved.data);
    j["mission"] = missionJson(saved.mission, ui.getGame());
    j["missionCopy"] = missionJson(saved.missionCopy, nullptr);
    if (ui.stageProbe) {
        nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
        for (auto [x, y] : ui.stageProbe->blockCells()) blocks.push_back({x, y});
        j["stage"] = {{"blocks", blocks}, {"finished", ui.stageProbe->finished()}};
    } else {
        j["stage"] = nullptr;
    }
    return j;
}

}  // namespace tarvo
