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

HrdBlockGame::HrdBlockGame(const PlayContext& ctx)
    : Node("play"), ctx_(ctx), props_(*this, ctx), moves_(*this, ctx), input_(*this, ctx), keys_(*this, ctx) {
    registerPlayArt(ctx_.drawables);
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
    if (ctx_.ui.hrdBlockGame == this) ctx_.ui.hrdBlockGame = nullptr;
}

void HrdBlockGame::attach(Random& r, const std::filesystem::path& levelFile) {
    setRandom(&r);
    // The file is read only while no level lines are held, so a second attach just replaces the
    // generator, while one after a failed read tries again.
    if (parseLevelData.lineCount() == 0) loadLevels(levelFile.string());
}

void HrdBlockGame::startGame(int country, int menu, int item) {
    // Checked before anything changes: a refused start leaves the mission and the record as they were.
    const CfgFood* food = ctx_.config.dish(country, menu);
    if (!food) {
        Log::error("UIMgr::startGame: no dish " + std::to_string(country) + "/" + std::to_string(menu));
        return;
    }
    if (!ctx_.config.item(country, menu, item)) {
        Log::error("UIMgr::startGame: dish " + std::to_string(country) + "/" + std::to_string(menu) +
                   " has no item " + std::to_string(item));
        return;
    }
    ctx_.progress.startLevel(country, menu, item, item + food->startLevel);
    run_.restoreSteps(0);
    if (!PlayerData::data->active) {
        ctx_.ui.pushUi(ctx_.ui.uiNotice, false);
        return;
    }
    ctx_.ui.switchMainUi(ctx_.ui.uiGame);
    restart();
}

bool HrdBlockGame::loadLevels(const std::string& path) {
    std::string error;
    const auto text = readTextFile(path, error);
    if (!text) {
        // Levels parsed earlier stay in place when the read fails.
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
    ctx_.ui.showOverlay(ctx_.ui.uiNone, true);
    run_.setAnimating(true);
    std::string pic;
    if (PlayerData::data->active) {
        const auto& f = ctx_.config.campaignImages.foodItem;
        int l = PlayerData::data->activeLevel;
        if (l >= 0 && size_t(l) < f.size()) pic = f[size_t(l)];
    } else if (int i = ctx_.progress.current().foodItem;
               i >= 0 && size_t(i) < ctx_.config.foodItemsWithoutTrays.size()) {
        pic = ctx_.config.foodItemsWithoutTrays[size_t(i)];
    }
    auto intro = std::make_unique<PlayAni>(PlayAni::Kind::Intro, "intro");
    intro->setBg(pic);
    intro->setWaitTime(1.5);
    Node::Ref self(this);
    intro->setCb([this, self] {
        if (!self.get()) return;
        run_.setAnimating(false);
        ctx_.ui.showOverlay(ctx_.ui.uiNone, false);
        ctx_.aniQueue.completedAni();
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

    moves_.drop();
    if (stage) stage->remove();
    stage = &content->make<HrdBlockStage>(this, ctx_);
    const auto* m = PlayerData::mission;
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
        ctx_.progress.giveBackAttempt();
        const auto& ab = ctx_.config.campaignImages.activeBolcks;
        if (d->activeLevel >= 0 && size_t(d->activeLevel) < ab.size()) {
            const auto& e = ab[size_t(d->activeLevel)];
            if (const int* pic = ctx_.config.item(e.country, e.menu, e.item)) t = *pic;
        }
    } else {
        t = ctx_.progress.current().foodItem;
    }
    std::string sprTarget = "tray:🍽️";
    int group = 0;
    if (t >= 0) {
        if (size_t(t) < ctx_.config.foodItemsWithTrays.size()) sprTarget = ctx_.config.foodItemsWithTrays[size_t(t)];
        if (size_t(t) < ctx_.config.foodItemTrays.size()) group = ctx_.config.foodItemTrays[size_t(t)];
    }
    std::string error;
    if (!stage->init(initLayout, sprTarget, group, &error)) {
        levelError_ = error;
        stage->gameFinished = true;
    }
}

void HrdBlockGame::autoFinish() {
    moves_.end();
    if (stage && !stage->isGameFinished()) stage->autoFinish();
}

void HrdBlockGame::undo() {
    moves_.end();
    if (stage) stage->moveBack();
}

void HrdBlockGame::redo() {
    moves_.end();
    if (stage) stage->moveNext();
}

void HrdBlockGame::usePowerUp(int item) {
    moves_.end();
    switch (item) {
        case PlayerData::kSugar: props_.sugar(); break;
        case PlayerData::kSalt: props_.salt(); break;
        case PlayerData::kWater: props_.water(); break;
        case PlayerData::kIce: props_.ice(); break;
        default: break;
    }
}

void HrdBlockGame::resetInitLayout() {
    moves_.end();
    if (stage) stage->resetInitLayout(initLayout);
}

// The current generation is passed by value, so a pauseTiming during the wait makes this resume
// stale.
void HrdBlockGame::continueTiming(double waitTime) { startRoutine(resumeAfter(waitTime, resumeGen_)); }

void HrdBlockGame::startTiming() {
    // Unlike a resume, this neither waits nor sets gaming: if gaming is false, the new chain ends
    // at its first tick.
    if (!timingAlive()) startRoutine(progressTiming());
}

Routine HrdBlockGame::resumeAfter(double waitTime, int gen) {
    co_await waitSeconds(waitTime);
    // A resume started at generation 4 finds 5 here if pauseTiming ran once during the wait, and
    // gives up without setting gaming.
    if (gen != resumeGen_) co_return;  // paused (or restarted) since
    gaming = true;
    // At most one chain: a resume while one still ticks only lets it go on.
    if (!timingAlive()) startRoutine(progressTiming());
}

Routine HrdBlockGame::progressTiming() {
    // Alive while this frame exists: ends with the loop, or when the routine is stopped.
    auto token = std::make_shared<int>(0);
    chain_ = token;
    const int country = PlayerData::mission->country;
    for (;;) {
        co_await waitSeconds(tickSeconds(country));
        if (!gaming || !stage) co_return;
        // A solved level is never failed. The bar runs on through the target's exit slide, whose
        // end stores what is left of it as the freshness, and then stands still; emptied by
        // then, it ends nothing.
        const bool solved = stage->isGameFinished();
        if (solved && !stage->playLastMoveAni) co_return;
        progress->setValue(Countdown::afterTick(progress->value()));
        if (!solved && Countdown::expired(progress->value())) {
            ctx_.ui.pushUi(ctx_.ui.uiFail, false);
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
    // The run's end first: input sees a finished run, and the pass screen opens on the frame the
    // target's slide is over.
    if (stage && stage->step(dt) == HrdBlockStage::Outcome::Finished) {
        moves_.end();
        playFinishGame();
    }
    moves_.step(dt);
    updateHintMarkers();
    // Input next: the pointer is read against the board as the player last saw it drawn.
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
    run_.release();
    RunFigures run;
    run.curStep = run_.steps();
    run.bestStep = run_.bestSteps();
    for (const auto& a : d->achieves)
        if (a.status == 2) ++run.claimedAchievements;
    run.playerLevel = d->playerLevel;
    run.timeLeft = progress->value();
    const RunResult result = FinishRules::finish(run);

    ctx_.progress.addGold(result.gold);
    if (ctx_.player.pushAni)
        ctx_.player.pushAni(RewardAni{RewardAni::Kind::Get, 0, {RewardItem{ctx_.config.gold, result.gold}}});
    if (d->active) {
        showFinish(result.stars, true);
        return;
    }
    if (!ctx_.progress.storeItemResult(result.stars, result.fresh)) return;
    showFinish(result.stars, false);
    storeStarAndCrown();
}

void HrdBlockGame::showFinish(int stars, bool campaign) {
    UIMgr& ui = ctx_.ui;
    if (campaign) {
        ui.pushUi(ui.uiCampaignPass, false);
        return;
    }
    if (excellentPass(stars)) {
        ui.pushUi(ui.uiPassExcellent, false);
    } else {
        if (auto* pass = ui.get<LevelPassScreen>()) pass->init({stars, run_.steps(), run_.bestSteps()});
        ui.pushUi(ui.uiPass, false);
    }
    ctx_.sound.play(ctx_.config.audios.pass, 0.3f);
}

bool HrdBlockGame::excellentPass(int stars) const {
    // Three stars on a dish whose tip gift still waits; the tutorial's first pass keeps the pass
    // screen its hint points at (the gift then waits for the next three-star pass).
    const auto* dish = ctx_.progress.current().record;
    const auto& guide = PlayerData::data->guide;
    const bool tutorialDone = guide.size() >= 2 && guide[1];
    return stars >= 3 && dish && !dish->giftFetched && tutorialDone;
}

void HrdBlockGame::storeStarAndCrown() {
    ctx_.progress.storeStarAndCrown();
}

void HrdBlockGame::draw(Canvas& c) const {
    const int country = PlayerData::mission->country;
    bool campaign = !ctx_.config.campaignEnd;
    drawGameBackground(c, country, campaign, kBoardCentre);
}

}  // namespace tarvo
