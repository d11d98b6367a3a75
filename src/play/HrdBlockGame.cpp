#include "play/HrdBlockGame.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TextFile.h"
#include "play/Block.h"
#include "play/Countdown.h"
#include "play/FinishRules.h"
#include "play/HrdBlockStage.h"
#include "play/PlayArt.h"
#include "play/PlayScreens.h"
#include "play/Prop.h"
#include "play/PlayHud.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "platform/AniQueue.h"
#include "platform/SoundMgr.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tarvo {

namespace {
constexpr Vec2 kBoardCentre = PlayHud::board;

}  // namespace

HrdBlockGame::HrdBlockGame(AniQueue& aniQueue) : Node("play"), props_(*this), input_(*this), keys_(*this), aniQueue_(aniQueue) {
    registerPlayArt();
    content = &make<Node>("board");
    content->setPosition(kBoardCentre);
    auto& bar = make<Slider>("timeBar", PlayHud::timeBarSize, 1.f);
    bar.setPosition(PlayHud::timeBar);
    bar.fill = Theme::leaf;
    progress = &bar;
    auto& chiliNode = make<Image>("chili", "emoji:🌶️", Vec2{PlayHud::chiliSize, PlayHud::chiliSize});
    chiliNode.setPosition(PlayHud::chili);
    chiliNode.hide();
    chiliMarker = &chiliNode;
    // Over the ice prop, the hint button and the water prop.
    const Vec2 tipAt[3] = {PlayHud::overProp(3), PlayHud::overHint(), PlayHud::overProp(2)};
    for (int i = 0; i < 3; ++i) {
        auto& t = make<HintMarker>("hint" + std::to_string(i));
        t.setPosition(tipAt[i]);
        t.hide();
        propTips[size_t(i)] = &t;
    }
    fxLayer = &make<Node>("effects");
    gameContent = &make<Node>("gameContent");
    sugarContent = &make<Node>("sugarContent");
    waterContent[0] = &make<Node>("waterContent0");
    waterContent[1] = &make<Node>("waterContent1");
}

HrdBlockGame::~HrdBlockGame() {
    // The screen manager may be gone already when the scene is torn down with it.
    if (UIMgr::ins && UIMgr::ins->hrdBlockGame == this) UIMgr::ins->hrdBlockGame = nullptr;
}

void HrdBlockGame::attach(Random& r, const std::filesystem::path& levelFile) {
    setRandom(&r);
    if (parseLevelData.lineCount() == 0) loadLevels(levelFile.string());
}

void HrdBlockGame::startGame(int country, int menu, int item) {
    assert(PlayerData::mission && PlayerData::data && Config::ins &&
           "HrdBlockGame::startGame needs the save record and the configuration");
    // Checked before anything changes: a refused start leaves the mission and the record as they were.
    const CfgFood* food = Config::ins->dish(country, menu);
    if (!food) {
        Log::error("UIMgr::startGame: no dish " + std::to_string(country) + "/" + std::to_string(menu));
        return;
    }
    if (!Config::ins->item(country, menu, item)) {
        Log::error("UIMgr::startGame: dish " + std::to_string(country) + "/" + std::to_string(menu) +
                   " has no item " + std::to_string(item));
        return;
    }
    Progress::ins->startLevel(country, menu, item, item + food->startLevel);
    const auto& d = *PlayerData::data;
    UIMgr* ui = UIMgr::ins;
    if (!ui) return;
    if (!d.active) {
        ui->pushUi(ui->uiNotice, false);
        return;
    }
    ui->switchMainUi(ui->uiGame);
    restart();
}

bool HrdBlockGame::loadLevels(const std::string& path) {
    std::string error;
    const auto text = readTextFile(path, error);
    if (!text) {
        Log::error("HrdBlockGame: cannot read the level file " + path);
        return false;
    }
    parseLevelData.parseLevelData(*text);
    return true;
}

double HrdBlockGame::tickSeconds(int country) { return Countdown::tickSeconds(country); }

void HrdBlockGame::setTurned(bool turned) { run_.setTurned(turned); }

void HrdBlockGame::beginAni() {
    for (auto& r : introAnis_)
        if (Node* n = r.get()) n->remove();
    introAnis_.clear();
    UIMgr::ins->showOverlay(UIMgr::ins->uiNone, true);
    run_.setAnimating(true);
    std::string pic;
    if (PlayerData::data->active) {
        const auto& f = Config::ins->campaignImages.foodItem;
        int l = PlayerData::data->activeLevel;
        if (l >= 0 && size_t(l) < f.size()) pic = f[size_t(l)];
    } else if (int i = Progress::ins->current().foodItem;
               i >= 0 && size_t(i) < Config::ins->foodItemsWithoutTrays.size()) {
        pic = Config::ins->foodItemsWithoutTrays[size_t(i)];
    }
    auto intro = std::make_unique<PlayAni>(PlayAni::Kind::Intro, "intro");
    intro->setBg(pic);
    intro->setWaitTime(1.5);
    Node::Ref self(this);
    intro->setCb([this, self] {
        if (!self.get()) return;
        run_.setAnimating(false);
        UIMgr::ins->showOverlay(UIMgr::ins->uiNone, false);
        aniQueue_.completedAni();
    });
    auto& node = gameContent->add(std::move(intro));
    introAnis_.emplace_back(&node);
}

void HrdBlockGame::restart() {
    levelError_.clear();
    run_.release();
    beginAni();
    props_.clearBuff();
    progress->setValue(1.f);
    pauseTiming();  // and the resumes of the level before are dropped
    continueTiming(10);

    if (stage) stage->remove();
    stage = &content->make<HrdBlockStage>(this);
    auto* m = PlayerData::mission;
    if (!m) return;
    LevelResult lr = parseLevelData.level(m->level);
    if (!lr.ok()) {
        levelError_ = lr.error;
        Log::error("HrdBlockGame::restart: level " + std::to_string(m->level) + " cannot be played: " + lr.error);
        stage->gameFinished = true;  // nothing to play: input stays off
        return;
    }
    initLayout = *lr.layout;
    run_.begin(lr.bestStep);

    int t = -1;
    auto* d = PlayerData::data;
    if (d->active) {
        Progress::ins->giveBackAttempt();
        const auto& ab = Config::ins->campaignImages.activeBolcks;
        if (d->activeLevel >= 0 && size_t(d->activeLevel) < ab.size()) {
            const auto& e = ab[size_t(d->activeLevel)];
            if (const int* pic = Config::ins->item(e.country, e.menu, e.item)) t = *pic;
        }
    } else {
        t = Progress::ins->current().foodItem;
    }
    std::string sprTarget = "tray:🍽️";
    int group = 0;
    if (t >= 0) {
        if (size_t(t) < Config::ins->foodItemsWithTrays.size()) sprTarget = Config::ins->foodItemsWithTrays[size_t(t)];
        if (size_t(t) < Config::ins->foodItemTrays.size()) group = Config::ins->foodItemTrays[size_t(t)];
    }
    std::string error;
    if (!stage->init(initLayout, sprTarget, group, &error)) {
        levelError_ = error;
        stage->gameFinished = true;
    }
}

void HrdBlockGame::autoFinish() {
    if (stage && !stage->isGameFinished()) stage->autoFinish();
}

void HrdBlockGame::resetInitLayout() {
    if (stage) stage->resetInitLayout(initLayout);
}

void HrdBlockGame::continueTiming(double waitTime) { startRoutine(resumeAfter(waitTime, resumeGen_)); }

void HrdBlockGame::startTiming() {
    if (!timingAlive()) startRoutine(progressTiming());
}

Routine HrdBlockGame::resumeAfter(double waitTime, int gen) {
    co_await waitSeconds(waitTime);
    if (gen != resumeGen_) co_return;  // paused (or restarted) since
    gaming = true;
    // At most one chain: a resume while one still ticks only lets it go on.
    if (!timingAlive()) startRoutine(progressTiming());
}

Routine HrdBlockGame::progressTiming() {
    // Alive while this frame exists: ends with the loop, or when the routine is stopped.
    auto token = std::make_shared<int>(0);
    chain_ = token;
    int country = PlayerData::mission ? PlayerData::mission->country : 0;
    for (;;) {
        co_await waitSeconds(tickSeconds(country));
        // A solved level is never failed: the bar stands still once the target has left.
        if (!gaming || !stage || stage->isGameFinished()) co_return;
        progress->setValue(Countdown::afterTick(progress->value()));
        if (Countdown::expired(progress->value())) {
            if (UIMgr::ins->uiFail) UIMgr::ins->pushUi(UIMgr::ins->uiFail, false);
            co_return;
        }
    }
}

Routine HrdBlockGame::afterSeconds(double seconds, std::function<void()> fn) {
    co_await waitSeconds(seconds);
    if (fn) fn();
}

void HrdBlockGame::updateHintMarkers() {
    float p = progress->value();
    const Countdown::Hints h = Countdown::hintsFor(p, run_.steps(), run_.bestSteps(), gaming);
    // A marker points at a control the player can see and use, never at a hidden (locked) one.
    auto shown = [this](int i) { return markedControls_[size_t(i)] && markedControls_[size_t(i)]->active(); };
    propTips[2]->setVisible(h.water && shown(2));
    propTips[1]->setVisible(h.hint && shown(1));
    propTips[0]->setVisible(h.ice && shown(0));
}

void HrdBlockGame::update(double dt) {
    updateHintMarkers();
    // Input first: the pointer is read against the board as the player last saw it drawn.
    input_.step();
    // Turn the board view toward its orientation (180 degrees in about half a second).
    float want = run_.turned() ? 180.f : 0.f, now = content->rotation();
    if (now != want) {
        float step = float(dt) * 360.f;
        content->setRotation(std::fabs(want - now) <= step ? want : now + (want > now ? step : -step));
    }
}

int HrdBlockGame::starsFor(int curStep, int bestStep, int claimed) {
    return FinishRules::starsFor(curStep, bestStep, claimed);
}

void HrdBlockGame::playFinishGame() {
    auto* d = PlayerData::data;
    auto* m = PlayerData::mission;
    if (!m) return;
    run_.release();
    RunFigures run;
    run.curStep = run_.steps();
    run.bestStep = run_.bestSteps();
    for (const auto& a : d->achieves)
        if (a.status == 2) ++run.claimedAchievements;
    run.playerLevel = d->playerLevel;
    run.timeLeft = progress->value();
    const RunResult result = FinishRules::finish(run);

    Progress::ins->addGold(result.gold);
    if (PlayerData::ins->pushAni)
        PlayerData::ins->pushAni(RewardAni{RewardAni::Kind::Get, 0, {RewardItem{Config::ins->gold, result.gold}}});
    if (d->active) {
        showFinish(result.stars, true);
        return;
    }
    if (!Progress::ins->storeItemResult(result.stars, result.fresh)) return;
    showFinish(result.stars, false);
    storeStarAndCrown();
}

void HrdBlockGame::showFinish(int stars, bool campaign) {
    UIMgr* ui = UIMgr::ins;
    if (campaign) {
        if (ui && ui->uiCampaignPass) ui->pushUi(ui->uiCampaignPass, false);
        return;
    }
    if (ui && excellentPass(stars) && ui->uiPassExcellent) {
        ui->pushUi(ui->uiPassExcellent, false);
    } else if (ui && ui->uiPass) {
        if (auto* pass = ui->get<LevelPassScreen>()) pass->init(stars);
        ui->pushUi(ui->uiPass, false);
    }
    SoundMgr::ins->play(Config::ins->audios.pass, 0.3f);
}

bool HrdBlockGame::excellentPass(int stars) {
    // Three stars on a dish whose tip gift still waits; the tutorial's first pass keeps the pass
    // screen its hint points at (the gift then waits for the next three-star pass).
    const auto* dish = Progress::ins->current().record;
    const auto& guide = PlayerData::data->guide;
    const bool tutorialDone = guide.size() >= 2 && guide[1];
    return stars >= 3 && dish && !dish->giftFetched && tutorialDone;
}

void HrdBlockGame::storeStarAndCrown() {
    Progress::ins->storeStarAndCrown();
}

void HrdBlockGame::draw(Canvas& c) const {
    int country = PlayerData::mission ? PlayerData::mission->country : 0;
    bool campaign = !Config::ins->campaignEnd;
    drawGameBackground(c, country, campaign, kBoardCentre);
}

}  // namespace tarvo
