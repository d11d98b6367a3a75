/*
 * Builds the cooking popup and runs its three gauges. The constructor makes the nodes once and
 * keeps pointers to those that change, while onShow resets the round, so a second dish starts
 * afresh on the same nodes. From then on update advances the gauges whose change flag is set, and
 * the button handlers only flip flags and refresh the captions. Beginning the cooking clears the
 * flags, copies the levels into a CookRun and lets the animation's callback pass that run to the
 * result screen.
 */
#include "cooking/UICook.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "cooking/MakeFoodAni.h"
#include "cooking/UICookResult.h"
#include "play/HrdUtil.h"
#include "platform/DialogCard.h"
#include "platform/Layout.h"
#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <cmath>

namespace tarvo {


namespace {
constexpr Vec2 kCard{6.8f, 10.6f};
constexpr float kGaugeTop = 1.1f, kGaugeGap = 1.35f;
constexpr Vec2 kSegment{0.62f, 0.5f};
// Segment k is centred at -1.75 + 0.68k, so the five sit from -1.75 to 0.97 with 0.06 between
// them. The recipe markers use the same two values and stay aligned with the segments.
constexpr float kSegmentX0 = -1.75f, kSegmentDx = 0.68f;

// An index past the end of the saved list counts as not done, so a short list still brings up the
// guide.
bool guideDone(size_t i) {
    const auto& g = PlayerData::data->guide;
    return i < g.size() && g[i];
}

// The result can be null when the mission names no dish, so callers test it before reading the
// name, factors or items.
const CfgFood* missionFood(const Config& config) {
    const auto& m = *PlayerData::mission;
    return config.dish(m.country, m.menu);
}
}  // namespace

// random_ is bound from the parameter because it is declared before ctx_, and members are
// initialised in declaration order: ctx_ is not yet bound at that point.
UICook::UICook(GameContext& ctx) : Screen("uiCook", Kind::Popup), random_(ctx.random), ctx_(ctx) {
    DialogCard dialog(*this, kCard, {.fill = Theme::cream});
    Panel& card = dialog.card();
    float top = dialog.top();
    dialog.title("Let's cook!");
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    dishName_ = &addLabel(card, "dish", "", {0, top - 1.55f}, TextSize::medium, Theme::inkSoft);
    dialog.closeX([this] { onBtnClickClose(); });

    // The stove: a flame that flickers under the pan.
    flame_ = &addImage(card, "flame", "cook.flame", {0, 2.75f}, {1.2f, 0.9f});
    addImage(card, "pan", "cook.pan", {0, 2.35f}, {3.4f, 2.4f});  // under the dish name

    // The order fire, seasoning, time is the index 0, 1, 2 used by cooklevelImgs, targets_,
    // buttons_, the dish's factors and the CookRun. Reordering one means reordering them all.
    const char* names[] = {"fire", "seasoning", "time"};
    const char* titles[] = {"Fire", "Seasoning", "Time"};
    const char* glyphs[] = {"emoji:🔥", "emoji:🧂", "emoji:⏱️"};
    for (int g = 0; g < 3; ++g) {
        float y = kGaugeTop - kGaugeGap * float(g);
        Node& row = card.make<Node>("gauge" + std::to_string(g));
        row.setPosition({0, y});
        Panel& strip = row.make<Panel>("strip", Vec2{6.3f, 1.1f}, Theme::paper, 0.3f);
        strip.dropShadow = false;
        row.make<Image>("icon", glyphs[g], Vec2{0.55f, 0.55f}).setPosition({-2.75f, 0.05f});
        Label& t = row.make<Label>("title", titles[g], 0.2f, Theme::inkSoft);
        t.setPosition({-2.75f, -0.38f});
        for (int k = 0; k < 5; ++k) {
            Image& seg = row.make<Image>("seg" + std::to_string(k), "", kSegment);
            seg.setPosition({kSegmentX0 + kSegmentDx * float(k), 0.08f});
            // Left to right order matters here, since imgChange lights the images from index 0
            // upwards.
            cooklevelImgs[g].images.push_back(&seg);
        }
        targets_[g] = &row.make<Image>("target", "ui.cook.target", Vec2{0.22f, 0.22f});
        // Each lambda has its own type, so the branches are wrapped in std::function to give the
        // conditional one common type.
        std::function<void()> fn = g == 0 ? std::function<void()>([this] { onFireClick(); })
                                   : g == 1 ? std::function<void()>([this] { onSeasoningClick(); })
                                            : std::function<void()>([this] { onTimeClick(); });
        buttons_[g] = &applyStyle(addButton(card, names[g], "Stop", {2.3f, y}, {1.35f, 0.72f}, fn), ButtonStyle::Accent);
    }

    float my = kGaugeTop - kGaugeGap * 3 + 0.1f;
    Panel& boost = addPanel(card, "boost", {0, my}, {6.3f, 0.95f}, Theme::paper);
    boost.dropShadow = false;
    addLabel(card, "boostTitle", "Marrow boost  +20", {-1.1f, my + 0.12f}, 0.26f).bold = true;
    marrowCount_ = &addLabel(card, "marrowCount", "", {-1.1f, my - 0.24f}, 0.2f, Theme::inkSoft);
    marrow_bg = &addButton(card, "marrow", "", {2.1f, my}, {1.3f, 0.65f}, [this] { onMarrowClick(); },
                           Theme::cream.withAlpha(0));
    marrow_bg->picture = marrow_bgs[0];

    Button& begin = applyStyle(addButton(card, "begin", "Cook!", anchor(dialog.box(), Anchor::Bottom, {0, 0.85f}),
                                         ButtonSize::main, [this] { onBtnBeginClick(); }),
                               ButtonStyle::Primary);
    begin.fontSize = TextSize::large;
    begin.picture = "emoji:🍳";
    primaryControl(begin);
}

// Everything that belongs to one round is set again here. refreshButtons runs last because it
// reads the change flags.
void UICook::onShow() {
    fireChange = seasoningChange = timeChange = true;
    if (!guideDone(2)) ctx_.ui.showGuide(UIMgr::COOK1);
    marrow = false;
    marrow_bg->picture = marrow_bgs[0];
    fireLevel = 1 + random_.range(0, 5);
    seasoningLevel = 1 + random_.range(0, 5);
    timeLevel = 1 + random_.range(0, 5);
    imgChange(0, fireLevel);
    imgChange(1, seasoningLevel);
    imgChange(2, timeLevel);
    tipTime = 0;
    const CfgFood* food = missionFood(ctx_.config);
    dishName_->text = food ? food->name : std::string();
    for (int g = 0; g < 3; ++g) {
        // A missing factor counts as 1 and others are held to 1..5, which keeps the marker under a
        // real segment. A factor of 3 gives x = -1.75 + 0.68 * 2 = -0.39, the third segment.
        int target = food && g < int(food->factors.size()) ? food->factors[g] : 1;
        if (target < 1) target = 1;
        if (target > 5) target = 5;
        targets_[g]->setPosition({kSegmentX0 + kSegmentDx * float(target - 1), -0.38f});
    }
    refreshButtons();
}

// All segments are first painted off and then the first `level` of them on, so a drop from 5 to 1
// leaves no stale lights. Level 3 lights segments 0, 1 and 2. A picture list that is too short
// gives empty pictures.
void UICook::imgChange(int item, int level) {
    if (item < 0 || item > 2) return;
    const auto& on = ctx_.config.cookingActiveBg;
    const auto& off = ctx_.config.cookingNotActiveBg;
    auto& imgs = cooklevelImgs[item].images;
    for (size_t i = 0; i < imgs.size(); ++i) imgs[i]->picture = i < off.size() ? off[i] : std::string();
    for (int i = 0; i < level && i < int(imgs.size()); ++i) imgs[i]->picture = i < int(on.size()) ? on[i] : std::string();
}

void UICook::update(double dt) {
    t_ += dt;
    flame_->setScale({1.f + 0.08f * float(std::sin(t_ * 17.0)), 1.f + 0.12f * float(std::sin(t_ * 23.0 + 1.0))});
    // Read again every frame because the count can change while the screen is open, as when
    // afterFlip grants a marrow.
    marrowCount_->text = "You hold " + std::to_string(CookingProgress::propCount(*PlayerData::data, PlayerData::kMarrow)) +
                         " marrow";
    tipTime += float(dt);
    if (!(tipTime > kStepSeconds)) return;
    // One timer serves all three gauges, so they step together, and a gauge restarted 0.15 s into
    // an interval moves on after about 0.05 s. Dropping the excess time limits a long frame to one
    // step.
    tipTime = 0;
    auto step = [](int v) { return v >= 5 ? 1 : v + 1; };
    if (fireChange) imgChange(0, fireLevel = step(fireLevel));
    if (seasoningChange) imgChange(1, seasoningLevel = step(seasoningLevel));
    if (timeChange) imgChange(2, timeLevel = step(timeLevel));
}

void UICook::refreshButtons() {
    bool on[3] = {fireChange, seasoningChange, timeChange};
    for (int g = 0; g < 3; ++g) {
        buttons_[g]->caption = on[g] ? "Stop" : "Go";
        buttons_[g]->fill = on[g] ? Theme::tomato : Theme::woodDark;  // dark enough under the cream caption
    }
}

void UICook::afterFlip(int gauge) {
    refreshButtons();
    ctx_.ui.showGuide(-1);
    if (guideDone(2)) return;
    if (gauge == 0) ctx_.ui.showGuide(UIMgr::COOK2);
    if (gauge == 1) ctx_.ui.showGuide(UIMgr::COOK3);
    if (gauge == 2) {
        // onMarrowClick refuses a player who holds none, so this grant lets the guide's next step
        // be carried out.
        ctx_.progress.addProps(PlayerData::kMarrow, 1);
        ctx_.ui.showGuide(UIMgr::COOK4);
    }
}

void UICook::onFireClick() {
    fireChange = !fireChange;
    afterFlip(0);
}

void UICook::onSeasoningClick() {
    seasoningChange = !seasoningChange;
    afterFlip(1);
}

void UICook::onTimeClick() {
    timeChange = !timeChange;
    afterFlip(2);
}

void UICook::onMarrowClick() {
    ctx_.ui.showGuide(-1);
    if (!guideDone(2)) ctx_.ui.showGuide(UIMgr::COOK5);
    // The check applies to switching off as well as on, and the guide calls above it run even when
    // the tap is refused.
    if (CookingProgress::propCount(*PlayerData::data, PlayerData::kMarrow) <= 0) {
        ctx_.ui.toast("Lack of resources");
        return;
    }
    marrow = !marrow;
    marrow_bg->picture = marrow_bgs[marrow ? 1 : 0];
}

void UICook::onBtnBeginClick() {
    fireChange = seasoningChange = timeChange = false;
    refreshButtons();
    ctx_.progress.setGuide(2);
    ctx_.ui.showGuide(-1);
    const auto& m = *PlayerData::mission;
    const int passLevel = HrdUtil(ctx_).getMenuPassLevel(m.country, m.menu);
    if (passLevel <= 0) return;
    std::vector<std::string> pics;
    std::string name;
    if (const CfgFood* food = missionFood(ctx_.config)) {
        name = food->name;
        const auto& all = ctx_.config.foodItemsWithoutTrays;
        // An item outside the picture table still adds an empty entry, so pics keeps one entry per
        // ingredient.
        for (int k : food->items) pics.push_back(k >= 0 && k < int(all.size()) ? all[k] : std::string());
    }
    auto ani = std::make_unique<MakeFoodAni>(random_, ctx_.sound, ctx_.config, std::move(pics), std::move(name), viewSize(),
                                             passLevel);
    const CookRun run{{fireLevel, seasoningLevel, timeLevel}, marrow};
    // The run is captured by value and the UI manager by its own reference, so nothing after the
    // close needs this screen. setRun has to precede pushUi, because the result screen finishes
    // the cooking with its stored run as soon as it shows.
    ani->setCb([this, &ui = ctx_.ui, run] {
        onBtnClickClose();
        if (auto* result = ui.get<UICookResult>()) result->setRun(run);
        ui.pushUi(ui.uiCookResult, true);
    });
    ani->setPosition({0, 0});
    ani->setScale(1.f);
    ani->hide();
    // The animation becomes a sibling of this screen rather than its child. After the move `ani`
    // is empty, so the node is reached through the returned reference.
    Node& placed = parent()->add(std::move(ani));
    placed.bringToFront();
    placed.show();
}

void UICook::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
