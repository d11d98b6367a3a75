#include "play/HrdBlockGame.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TextFile.h"
#include "play/Block.h"
#include "play/HrdBlockStage.h"
#include "play/LevelStart.h"
#include "play/PlayArt.h"
#include "play/PlayScreens.h"
#include "play/Prop.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/AchieveProgress.h"
#include "platform/AniQueue.h"
#include "platform/SoundMgr.h"
#include "platform/UIMgr.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tarvo {

namespace {
constexpr Vec2 kBoardCentre{0, 0.55f};

AniQueue* findAniQueue() {
    return Engine::ins ? Engine::ins->root().findAs<AniQueue>("aniQueue") : nullptr;
}

PlayerData::Menu* missionMenu() {
    auto* d = PlayerData::data;
    auto* m = PlayerData::mission;
    if (!d || !m) return nullptr;
    if (m->country < 0 || size_t(m->country) >= d->countries.size()) return nullptr;
    auto& c = d->countries[size_t(m->country)];
    if (m->menu < 0 || size_t(m->menu) >= c.menus.size()) return nullptr;
    return &c.menus[size_t(m->menu)];
}

// The food-item picture index of the mission's menu item, or -1.
int missionItemPicture() {
    auto* cfg = Config::ins;
    auto* m = PlayerData::mission;
    if (!cfg || !m) return -1;
    if (m->country < 0 || size_t(m->country) >= cfg->countries.size()) return -1;
    const auto& foods = cfg->countries[size_t(m->country)].foods;
    if (m->menu < 0 || size_t(m->menu) >= foods.size()) return -1;
    const auto& items = foods[size_t(m->menu)].items;
    if (m->menuItem < 0 || size_t(m->menuItem) >= items.size()) return -1;
    return items[size_t(m->menuItem)];
}
}  // namespace

HrdBlockGame::HrdBlockGame() : Node("play") {
    registerPlayArt();
    content = &make<Node>("board");
    content->setPosition(kBoardCentre);
    auto& bar = make<Slider>("timeBar", Vec2{4.7f, 0.34f}, 1.f);
    bar.setPosition({-0.05f, 4.25f});
    bar.fill = Theme::leaf;
    progress = &bar;
    auto& chiliNode = make<Image>("chili", "emoji:🌶️", Vec2{0.8f, 0.8f});
    chiliNode.setPosition({-3.2f, 3.55f});
    chiliNode.hide();
    chiliMarker = &chiliNode;
    const Vec2 tipAt[3] = {{2.55f, -4.0f}, {-2.7f, -2.9f}, {0.85f, -4.0f}};  // ice, hint, water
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
    if (UIMgr::ins && UIMgr::ins->hrdBlockGame == this) UIMgr::ins->hrdBlockGame = nullptr;
}

void HrdBlockGame::attach(Random& r, const std::filesystem::path& levelFile) {
    setRandom(&r);
    if (parseLevelData.lineCount() == 0) loadLevels(levelFile.string());
}

void HrdBlockGame::startGame(int country, int menu, int item) {
    assert(PlayerData::mission && PlayerData::data && Config::ins &&
           "HrdBlockGame::startGame needs the save record and the configuration");
    auto& m = *PlayerData::mission;
    m.curStep = 0;
    m.country = country;
    m.menu = menu;
    m.menuItem = item;
    auto& d = *PlayerData::data;
    d.preSelCountry = country;
    d.preSelMenu = menu;
    d.preSelMenuItem = item;
    const auto& countries = Config::ins->countries;
    if (country < 0 || country >= int(countries.size()) || menu < 0 ||
        menu >= int(countries[country].foods.size())) {
        Log::error("UIMgr::startGame: no dish " + std::to_string(country) + "/" + std::to_string(menu));
        return;
    }
    m.level = item + countries[country].foods[menu].startLevel;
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

double HrdBlockGame::tickSeconds(int country) {
    if (country == 0) return 2.0;
    if (country == 1) return 1.5;
    return 1.0;
}

int HrdBlockGame::isnotnagative() const { return turned_ ? -1 : 1; }

void HrdBlockGame::setTurned(bool turned) { turned_ = turned; }

void HrdBlockGame::beginAni() {
    for (auto& r : childs)
        if (Node* n = r.get()) n->remove();
    childs.clear();
    if (UIMgr::ins) UIMgr::ins->showOverlay(UIMgr::ins->uiNone, true);
    aniing = true;
    std::string pic;
    if (Config::ins && PlayerData::data && PlayerData::data->active) {
        const auto& f = Config::ins->campaignImages.foodItem;
        int l = PlayerData::data->activeLevel;
        if (l >= 0 && size_t(l) < f.size()) pic = f[size_t(l)];
    } else if (int i = missionItemPicture(); i >= 0 && size_t(i) < Config::ins->foodItemsWithoutTrays.size()) {
        pic = Config::ins->foodItemsWithoutTrays[size_t(i)];
    }
    auto intro = std::make_unique<PlayAni>(PlayAni::Kind::Intro, "intro");
    intro->setBg(pic);
    intro->setWaitTime(1.5);
    Node::Ref self(this);
    intro->setCb([this, self] {
        if (!self.get()) return;
        aniing = false;
        if (UIMgr::ins) UIMgr::ins->showOverlay(UIMgr::ins->uiNone, false);
        if (AniQueue* q = findAniQueue()) q->completedAni();
    });
    auto& node = gameContent->add(std::move(intro));
    childs.emplace_back(&node);
}

void HrdBlockGame::restart() {
    levelError_.clear();
    mouseSelectBlock = nullptr;
    mouseClickProp = nullptr;
    beginAni();
    clearBuff();
    progress->setValue(1.f);
    gaming = false;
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
    m->bestStep = lr.bestStep;

    int t = -1;
    auto* d = PlayerData::data;
    if (d && d->active && Config::ins) {
        if (auto* menu = missionMenu(); menu && m->menuItem >= 0 && size_t(m->menuItem) < menu->gamePlayed.size())
            menu->gamePlayed[size_t(m->menuItem)] -= 1;
        const auto& ab = Config::ins->campaignImages.activeBolcks;
        if (d->activeLevel >= 0 && size_t(d->activeLevel) < ab.size()) {
            const auto& e = ab[size_t(d->activeLevel)];
            const auto& cs = Config::ins->countries;
            if (e.country >= 0 && size_t(e.country) < cs.size() && e.menu >= 0 &&
                size_t(e.menu) < cs[size_t(e.country)].foods.size()) {
                const auto& items = cs[size_t(e.country)].foods[size_t(e.menu)].items;
                if (e.item >= 0 && size_t(e.item) < items.size()) t = items[size_t(e.item)];
            }
        }
    } else {
        t = missionItemPicture();
    }
    std::string sprTarget = "tray:🍽️";
    int group = 0;
    if (Config::ins && t >= 0) {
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

void HrdBlockGame::continueTiming(double waitTime) { startRoutine(resumeAfter(waitTime)); }

void HrdBlockGame::startTiming() { startRoutine(progressTiming()); }

Routine HrdBlockGame::resumeAfter(double waitTime) {
    co_await waitSeconds(waitTime);
    gaming = true;
    startRoutine(progressTiming());
}

Routine HrdBlockGame::progressTiming() {
    int country = PlayerData::mission ? PlayerData::mission->country : 0;
    for (;;) {
        co_await waitSeconds(tickSeconds(country));
        if (!gaming) co_return;
        if (progress->value() > 0) progress->setValue(progress->value() - 0.01f);
        if (progress->value() <= 0) {
            if (UIMgr::ins && UIMgr::ins->uiFail) UIMgr::ins->pushUi(UIMgr::ins->uiFail, false);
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
    int cur = PlayerData::mission ? PlayerData::mission->curStep : 0;
    int best = PlayerData::mission ? PlayerData::mission->bestStep : 0;
    propTips[2]->setVisible(p <= 0.4f);
    propTips[1]->setVisible(cur - best >= 5);
    propTips[0]->setVisible(p < 0.6f && gaming);
}

void HrdBlockGame::update(double dt) {
    // Turn the board view toward its orientation (180 degrees in about half a second).
    float want = turned_ ? 180.f : 0.f, now = content->rotation();
    if (now != want) {
        float step = float(dt) * 360.f;
        content->setRotation(std::fabs(want - now) <= step ? want : now + (want > now ? step : -step));
    }
    updateHintMarkers();
    inputLoop();
}

void HrdBlockGame::inputLoop() {
    if (!active_ || !stage || stage->gameFinished || aniing || !Engine::ins) {
        mouseSelectBlock = nullptr;
        return;
    }
    const PointerState& ptr = Engine::ins->pointer();
    if (ptr.down) {
        // Presses that land on a widget or a pop-up are theirs, not the board's.
        Node* over = Engine::ins->root().hit(ptr.pos);
        if (!over) {
            preMousePos = ptr.pos;
            mouseSelectBlock = stage->pieceAt(ptr.pos);
            mouseClickProp = mouseSelectBlock ? nullptr : stage->propAt(ptr.pos);
            if (mouseSelectBlock) {
                const auto& b = mouseSelectBlock->getCfgBlock();
                Vec2 e = mouseSelectBlock->extent();
                old_minx = b.x;
                old_maxx = b.x + int(e.x) - 1;
                old_miny = b.y;
                old_maxy = b.y + int(e.y) - 1;
            }
            if (mouseClickProp && mouseClickProp->type) takeBuffProp(mouseClickProp);
            mouseClickProp = nullptr;  // taken or not, it is not kept across frames
        }
    }
    if (ptr.up && mouseSelectBlock) {
        Block* piece = mouseSelectBlock;
        int before = PlayerData::mission ? PlayerData::mission->curStep : 0;
        piece->handMoveEnd(double_step);
        int after = PlayerData::mission ? PlayerData::mission->curStep : 0;
        if (after != before) {
            const auto& b = piece->getCfgBlock();
            Vec2 e = piece->extent();
            propTigger(b.x, b.x + int(e.x) - 1, b.y, b.y + int(e.y) - 1);
            stage->recordState();
            if (SoundMgr::ins && Config::ins) SoundMgr::ins->play(Config::ins->audios.btnMove, 1.f);
        }
        mouseSelectBlock = nullptr;
    }
    if (mouseSelectBlock && ptr.held) {
        Vec2 now = ptr.pos;
        Vec2 delta = now - preMousePos;
        preMousePos = now;
        // World units to board units (one cell per unit at the board's scale).
        float s = content->worldTransform().scale();
        if (s > 0) delta = delta * (1.f / s);
        if (delta.x * delta.x + delta.y * delta.y > 0) mouseSelectBlock->handMove(delta, isnotnagative());
        auto* d = PlayerData::data;
        if (d && !d->guide.empty() && !d->guide[0]) {
            if (UIMgr::ins) UIMgr::ins->showGuide(-1);
            d->guide[0] = true;
            d->saveNum += 1;
        }
    }
}

int HrdBlockGame::starsFor(int curStep, int bestStep, int claimed) {
    int tolerance = claimed / 5;
    int over = curStep - tolerance - bestStep;
    if (over <= 0) return 3;
    if (over <= bestStep / 3) return 2;
    return 1;
}

void HrdBlockGame::playFinishGame() {
    auto* d = PlayerData::data;
    auto* m = PlayerData::mission;
    if (!d || !m || !Config::ins) return;
    int n = 0;
    for (const auto& a : d->achieves)
        if (a.status == 2) ++n;
    mouseSelectBlock = nullptr;
    int s = starsFor(m->curStep, m->bestStep, n);
    int g = 5 * s + 3 * d->playerLevel + 5;
    d->gold += g;
    if (PlayerData::ins && PlayerData::ins->pushAni)
        PlayerData::ins->pushAni(RewardAni{RewardAni::Kind::Get, 0, {RewardItem{Config::ins->gold, g}}});
    if (d->active) {
        if (UIMgr::ins && UIMgr::ins->uiCampaignPass) UIMgr::ins->pushUi(UIMgr::ins->uiCampaignPass, false);
        return;
    }
    PlayerData::Menu* menu = missionMenu();
    if (!menu || m->menuItem < 0 || size_t(m->menuItem) >= menu->stars.size() ||
        size_t(m->menuItem) >= menu->fresh.size()) {
        Log::error("HrdBlockGame::playFinishGame: the save record has no entry for menu item " +
                   std::to_string(m->country) + "/" + std::to_string(m->menu) + "/" + std::to_string(m->menuItem));
        return;
    }
    int old = menu->stars[size_t(m->menuItem)];
    Log::debug("oldstar=" + std::to_string(old));
    Log::debug("star=" + std::to_string(s));
    if (s == 3 && old != 3) {
        AchieveProgress::updateGrowth("fooditems");
        const char* perCountry = m->country == 0   ? "ityhrdstarlevel"
                                 : m->country == 1 ? "jpnhrdstarlevel"
                                 : m->country == 2 ? "francehrdstarlevel"
                                                   : "";
        AchieveProgress::updateGrowth(perCountry);
    }
    menu->stars[size_t(m->menuItem)] = std::max(old, s);
    menu->fresh[size_t(m->menuItem)] = int(std::ceil(progress->value() * 100.f));
    if (UIMgr::ins && UIMgr::ins->uiPass) {
        if (auto* pass = UIMgr::ins->get<LevelPassScreen>()) pass->init(s);
        UIMgr::ins->pushUi(UIMgr::ins->uiPass, false);
    }
    if (SoundMgr::ins) SoundMgr::ins->play(Config::ins->audios.pass, 0.3f);
    storeStarAndCrown();
}

void HrdBlockGame::storeStarAndCrown() {
    auto* d = PlayerData::data;
    if (!d) return;
    int sum = 0, crowns = 0;
    for (const auto& c : d->countries) {
        for (const auto& menu : c.menus) {
            int t = 0;
            for (int s : menu.stars) t += s;
            sum += t;
            if (t == 3 * int(menu.stars.size())) ++crowns;
        }
    }
    if (d->starNum < sum) {
        d->starNum = sum;
        if (PlayerData::ins) PlayerData::ins->UpdateLevel();
    }
    if (d->crownNum < crowns) d->crownNum = crowns;
    d->saveNum += 1;
}

// --- Props and debuffs ---

void HrdBlockGame::takeBuffProp(Prop* prop) {
    auto* d = PlayerData::data;
    if (!prop || !prop->type || !stage || !d) return;
    stage->effectDisplay(true, prop->item, prop->toWorld({0.5f, 0.5f}));
    if (prop->item >= 0 && size_t(prop->item) < d->props.size()) d->props[size_t(prop->item)].number += 1;
    d->saveNum += 1;
    prop->remove();
}

void HrdBlockGame::propTigger(int minx, int maxx, int miny, int maxy) {
    if (!stage) return;
    auto inside = [](int x, int y, int x0, int x1, int y0, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    for (Prop* p : stage->liveProps()) {
        int x = int(std::nearbyint(p->position().x));
        int y = int(std::nearbyint(p->position().y));
        if (inside(x, y, minx, maxx, miny, maxy) && !inside(x, y, old_minx, old_maxx, old_miny, old_maxy) && !p->type) {
            debuffTigger(p->item, p->toWorld({0.5f, 0.5f}));
            p->remove();
        }
    }
}

void HrdBlockGame::debuffTigger(int item, Vec2 worldPos) {
    if (item == 1)
        chili(worldPos);
    else if (item == 0)
        pepper(worldPos);
}

void HrdBlockGame::pepper(Vec2 worldPos) {
    auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Pepper, "pepper");
    ani->setWaitTime(2.5);
    Node::Ref self(this);
    ani->setCb([this, self, worldPos] {
        if (self.get() && stage) stage->effectDisplay(false, 0, worldPos);
    });
    gameContent->add(std::move(ani));
    if (stage) stage->stageRotate();
    has_debuff = true;
}

void HrdBlockGame::chili(Vec2 worldPos) {
    chiliMarker->show();
    if (stage) stage->effectDisplay(false, 1, worldPos);
    has_debuff = true;
    double_step += 1;
}

bool HrdBlockGame::outOfStock(int item) {
    auto* d = PlayerData::data;
    if (!d || item < 0 || size_t(item) >= d->props.size()) return true;
    if (d->props[size_t(item)].number > 0) return false;
    if (UIMgr::ins && UIMgr::ins->uiShop) {
        if (auto* shop = UIMgr::ins->get<PlayShop>()) shop->setGaming();
        UIMgr::ins->pushUi(UIMgr::ins->uiShop, true);
    }
    gaming = false;
    return true;
}

void HrdBlockGame::sugar() {
    if (outOfStock(PlayerData::kSugar)) return;
    Node::Ref self(this);
    if (has_debuff) {
        auto ani = std::make_unique<PlayAni>(PlayAni::Kind::SugarClear, "sugar0");
        ani->setWaitTime(3.2);
        ani->setCb([this, self] {
            if (self.get()) clearDebuff();
        });
        sugarContent->add(std::move(ani));
    } else {
        auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Sugar, "sugar1");
        ani->setCb([] {
            if (auto* m = PlayerData::mission) m->curStep = m->curStep < 3 ? 0 : m->curStep - 2;
        });
        gameContent->add(std::move(ani));
    }
    PlayerData::data->props[PlayerData::kSugar].number -= 1;
}

void HrdBlockGame::salt() {
    if (outOfStock(PlayerData::kSalt)) return;
    aniing = true;
    if (UIMgr::ins) UIMgr::ins->showOverlay(UIMgr::ins->uiNone, true);
    auto step = [this] { autoFinish(); };
    startRoutine(afterSeconds(0, step));
    auto canOp = [this] {
        aniing = false;
        if (UIMgr::ins) UIMgr::ins->showOverlay(UIMgr::ins->uiNone, false);
    };
    startRoutine(afterSeconds(0.7, canOp));
    auto& fx = gameContent->make<PlayAni>(PlayAni::Kind::Salt, "salt");
    (void)fx;
    PlayerData::data->props[PlayerData::kSalt].number -= 1;
}

void HrdBlockGame::water() {
    if (outOfStock(PlayerData::kWater)) return;
    auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Water, "water0");
    ani->setWaitTime(1.4);
    Node::Ref self(this);
    ani->setCb([this, self] {
        if (!self.get()) return;
        auto splash = std::make_unique<PlayAni>(PlayAni::Kind::WaterSplash, "water1");
        splash->setWaitTime(1.2);
        splash->setCb([] {});
        // Over the time bar (the layout's own place for the splash).
        splash->setPosition(progress->position());
        waterContent[1]->add(std::move(splash));
        float p = progress->value();
        progress->setValue(p < 0.9f ? p + 0.1f : 1.f);
    });
    waterContent[0]->add(std::move(ani));
    PlayerData::data->props[PlayerData::kWater].number -= 1;
}

void HrdBlockGame::ice() {
    if (outOfStock(PlayerData::kIce)) return;
    auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Ice, "ice");
    ani->setWaitTime(22);
    ani->setCb([] {});
    iceAni = Node::Ref(&gameContent->add(std::move(ani)));
    gaming = false;
    continueTiming(20);
    PlayerData::data->props[PlayerData::kIce].number -= 1;
}

void HrdBlockGame::clearDebuff() {
    chiliMarker->hide();
    double_step = 1;
    has_debuff = false;
    setTurned(false);
}

void HrdBlockGame::clearBuff() {
    clearDebuff();
    if (Node* n = iceAni.get()) n->remove();
    iceAni = Node::Ref();
}

void HrdBlockGame::draw(Canvas& c) const {
    int country = PlayerData::mission ? PlayerData::mission->country : 0;
    bool campaign = Config::ins && !Config::ins->campaignEnd;
    drawGameBackground(c, country, campaign, kBoardCentre);
}

}  // namespace tarvo
