/*
 * Builds the level's controller and controls once in the constructor; the later methods change
 * just their pictures, texts, visibility and enabled state. reset fills in what belongs to one
 * level, onShow what belongs to the country or campaign, and update copies the live counts from
 * the player data, the mission, Progress and the controller. Button presses go on to the
 * controller, to Progress for a hint, or to HrdUtil for a change of level. The pause and hint
 * pop-ups are pushed after the countdown has been paused.
 */
#include "play/UIGame.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/Canvas.h"
#include "platform/Tracker.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/HrdUtil.h"
#include "play/PlayHud.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/UIMgr.h"
#include "play/UIQuitTip.h"

#include <memory>

namespace tarvo {

namespace {

// A label whose text may hold line breaks; each line is drawn below the one before.
class LinesLabel final : public Label {
public:
    using Label::Label;

protected:
    void draw(Canvas& c) const override {
        const float fs = shownSize(c);
        drawLines(c, lines(), fs, kLineGap);
    }
    // Measures with the same lines and gap as draw, so the extent matches what is drawn.
    Vec2 textExtent(Canvas& c, float fs) const override { return linesExtent(c, lines(), fs, kLineGap); }
    // Splits at line breaks and keeps empty lines: "PART\n1" finds the break at 4, pushes "PART",
    // goes on from 5 and pushes "1". An empty text still gives one empty line, so the result is
    // never empty.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        size_t a = 0;
        for (;;) {
            size_t b = text.find('\n', a);
            out.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos) break;
            a = b + 1;
        }
        return out;
    }
    static constexpr float kLineGap = 1.1f;
    // Makes the copy a LinesLabel too, so a cloned label keeps its line breaks.
    std::unique_ptr<Node> cloneNode() const override { return std::make_unique<LinesLabel>(*this); }
};

constexpr float kStepsRadius = 0.3f;
constexpr float kStepsCaptionY = 0.22f;
constexpr float kStepsTextY = -0.1f;
constexpr float kStepsFont = 0.32f;
// The hint count sits on the hint button's top-right corner, clear of the bulb and "Hint".
constexpr Vec2 kTipBadgeOffset{0.58f, 0.47f};
constexpr Vec2 kTipBadgeSize{0.44f, 0.32f};
constexpr Vec2 kPropCount{0.5f, 0.42f};       // a prop's count on its button's top-right corner
constexpr float kPropCountSize = 0.48f;

const std::array<Color, 3> kCountryInk{Theme::tomato, Color::rgb(0xC2456B), Color::rgb(0x4F6D9A)};
// Indexed by country, then by side: 0 is the left decoration, 1 the right.
const std::array<std::array<const char*, 2>, 3> kCountryDecor{
    {{"emoji:🍝", "emoji:🧀"}, {"emoji:🍣", "emoji:🍙"}, {"emoji:🥐", "emoji:🍷"}}};


}  // namespace

UIGame::UIGame(GameContext& ctx) : Screen("uiGame", Kind::Base), ctx_(ctx) {
    game = &make<HrdBlockGame>(PlayContext::of(ctx_));
    keepKeysToItself();  // Tab, the arrows and Space play the board
    ctx_.ui.hrdBlockGame = game;

    // Top bar: pause, level, dish item, stars, steps.
    Panel& bar = addPanel(*this, "bar", PlayHud::bar, PlayHud::barSize, Theme::cream);
    bar.border = Theme::wood;
    Button& pause = addButton(*this, "pause", "II", PlayHud::pause, PlayHud::pauseSize, ButtonStyle::Secondary,
                              [this] { onBtnClickPause(); });
    auto lvl = std::make_unique<LinesLabel>("level", "PART\n1", TextSize::body, Theme::ink);
    lvl->bold = true;
    lvl->setPosition(PlayHud::level);
    textLevel = &add(std::move(lvl));
    headFoodItem = &addImage(*this, "foodItem", "emoji:🍅", PlayHud::foodItem, {PlayHud::foodItemSize, PlayHud::foodItemSize});
    const Vec2 starSize{PlayHud::starSize, PlayHud::starSize};
    for (int i = 0; i < 3; ++i) {
        // The pitch of 0.52 around the middle star at x = -0.1 puts the three at -0.62, -0.1 and
        // 0.42.
        Vec2 at = rowAt(i, 3, PlayHud::starPitch, PlayHud::stars);
        addImage(*this, "starSlot" + std::to_string(i), "play.star.empty", at, starSize);
        // The star lies in the same place as its empty slot, which stays visible, so hiding the
        // star is enough to show it as not earned.
        objStars[size_t(i)] = &addImage(*this, "star" + std::to_string(i), "play.star", at, starSize);
        objStars[size_t(i)]->hide();
    }
    // One steps panel per country, all in the same place and hidden at first; update shows the one
    // that matches the mission's country.
    for (int c = 0; c < 3; ++c) {
        Panel& p = addPanel(*this, "steps" + std::to_string(c), PlayHud::steps, PlayHud::stepsSize, kCountryInk[size_t(c)]);
        p.radius = kStepsRadius;
        addLabel(p, "caption", "STEPS", {0, kStepsCaptionY}, TextSize::note, Theme::cream);
        textSteps[size_t(c)] = &addLabel(p, "text", "0/0", {0, kStepsTextY}, kStepsFont, Theme::cream);
        textSteps[size_t(c)]->bold = true;
        p.hide();
        steps[size_t(c)] = &p;
    }
    addImage(*this, "clock", "emoji:⏰", PlayHud::clock, {PlayHud::clockSize, PlayHud::clockSize});
    for (int i = 0; i < 2; ++i) {
        countriesObj[size_t(i)] = &addImage(*this, "decor" + std::to_string(i), kCountryDecor[0][size_t(i)],
                                            {i ? PlayHud::decorX : -PlayHud::decorX, PlayHud::decorY},
                                            {PlayHud::decorSize, PlayHud::decorSize});
    }

    // Under the board: hint, undo, redo, previous and next level.
    Button& tip = addButton(*this, "tip", "Hint", PlayHud::button(0), PlayHud::buttonSize, ButtonStyle::Primary,
                            [this] { onBtnClickTip(); });
    tip.picture = "emoji:💡";
    Panel& tipBadge = addPanel(*this, "tipBadge", PlayHud::hintButton() + kTipBadgeOffset, kTipBadgeSize, Theme::butter);
    // Half the height, 0.32 / 2 = 0.16, rounds the badge's ends fully.
    tipBadge.radius = kTipBadgeSize.y / 2;
    textTipNum = &addLabel(tipBadge, "num", "0", {0, 0}, TextSize::small, Theme::ink);
    Button& undo = addButton(*this, "stepBack", "Undo", PlayHud::button(1), PlayHud::buttonSize,
                             ButtonStyle::Secondary, [this] { onBtnClickStepBack(); });
    Button& redo = addButton(*this, "stepNext", "Redo", PlayHud::button(2), PlayHud::buttonSize,
                             ButtonStyle::Secondary, [this] { onBtnClickStepNext(); });
    // The level's keys press its buttons.
    backControl(pause);
    bindKey("p", pause);
    bindKey("space", pause);
    bindKey("h", tip);
    bindKey("ctrl+z", undo);
    bindKey("ctrl+y", redo);
    bindKey("ctrl+shift+z", redo);
    btnPrevLevel = &addButton(*this, "levelBack", "Prev", PlayHud::button(3), PlayHud::buttonSize, ButtonStyle::Accent,
                              [this] { onBtnClickLevelBack(); });
    btnNextLevel = &addButton(*this, "levelNext", "Next", PlayHud::button(4), PlayHud::buttonSize, ButtonStyle::Accent,
                              [this] { onBtnClickLevelNext(); });

    // The four power-ups: sugar, salt, water, ice.
    for (int i = 0; i < PlayHud::kProps; ++i) {
        // The candy stands in when the config lists fewer items than there are buttons.
        std::string pic = size_t(i) < ctx_.config.propItems.size() ? ctx_.config.propItems[size_t(i)].sprite
                                                                                    : std::string("emoji:🍬");
        Button& b = addButton(*this, "prop" + std::to_string(i), "", PlayHud::prop(i), PlayHud::propSize,
                              [this, i] { game->usePowerUp(i); },
                              Theme::cream);
        b.picture = pic;
        // Hidden until update finds the prop unlocked in the player data.
        b.hide();
        propControls[size_t(i)] = &b;
        propNumBgs[size_t(i)] = &addImage(b, "numBg", propNumBg[0], kPropCount, {kPropCountSize, kPropCountSize});
        propNums[size_t(i)] = &addLabel(b, "num", "0", kPropCount, TextSize::small, Theme::cream);
        propNums[size_t(i)]->bold = true;
    }
    // Must follow the loop above, which fills propControls. The order is ice, hint, water, not the
    // order on the screen.
    game->setMarkedControls({propControls[3], &tip, propControls[2]});
    activePart = &SeasonalDecoration::of(
        addImage(*this, "activePart", "emoji:🎄", {0, PlayHud::decorY}, {PlayHud::decorSize, PlayHud::decorSize}),
        ctx_.config);
}

// Needs the player data and the mission in place, as both are read without a null check. Guide 5
// is asked for on each reset until the first guide flag is set.
void UIGame::reset() {
    auto* d = PlayerData::data;
    auto* m = PlayerData::mission;
    if (!d->guide.empty() && !d->guide[0]) ctx_.ui.showGuide(5);
    int stars = ctx_.progress.current().stars();
    for (int i = 0; i < 3; ++i) objStars[size_t(i)]->setVisible(i < stars);
    // menuItem counts from 0 and the label from 1, so item 0 reads "PART" over "1".
    textLevel->text = "PART\n" + std::to_string(m->menuItem + 1);
    // A campaign level looks its picture up directly by activeLevel. Otherwise the way has two
    // steps: menuItem picks a number from the dish's items, and that number picks the picture. An
    // index out of range leaves the previous picture standing.
    if (d->active) {
        const auto& f = ctx_.config.campaignImages.foodItem;
        if (d->activeLevel >= 0 && size_t(d->activeLevel) < f.size()) headFoodItem->picture = f[size_t(d->activeLevel)];
    } else if (const CfgFood* dish = ctx_.progress.current().dish; dish && m->menuItem >= 0 && size_t(m->menuItem) < dish->items.size()) {
        int p = dish->items[size_t(m->menuItem)];
        if (p >= 0 && size_t(p) < ctx_.config.foodItemsWithoutTrays.size())
            headFoodItem->picture = ctx_.config.foodItemsWithoutTrays[size_t(p)];
    }
}

void UIGame::update(double dt) {
    (void)dt;
    auto* d = PlayerData::data;
    auto* m = PlayerData::mission;
    // Exactly one panel matches a country from 0 to 2; with another value all three are hidden.
    for (size_t c = 0; c < steps.size(); ++c) steps[c]->setVisible(int(c) == m->country);
    // This loop shows buttons but never hides them, so a prop once seen unlocked keeps its button.
    for (int i = 0; i < 4; ++i)
        if (size_t(i) < d->props.size() && d->props[size_t(i)].unlock) propControls[size_t(i)]->show();
    for (size_t i = 0; i < propNums.size(); ++i) {
        // A prop without a record counts as 0 and gets the second badge picture, the same as one
        // that has run out.
        int n = i < d->props.size() ? d->props[i].number : 0;
        propNumBgs[i]->picture = n <= 0 ? propNumBg[1] : propNumBg[0];
        propNums[i]->text = std::to_string(n);
    }
    if (m->country >= 0 && size_t(m->country) < steps.size()) {
        textSteps[size_t(m->country)]->text = std::to_string(game->steps()) + "/" + std::to_string(game->bestSteps());
    }
    textTipNum->text = std::to_string(d->tips);
    const CfgFood* dish = ctx_.progress.current().dish;
    // With three items, menuItem 2 gives 2 + 1 < 3, which is false, so Next is off on the last
    // level. It is also off when there is no dish.
    btnNextLevel->setEnabled(dish && m->menuItem + 1 < int(dish->items.size()));
    btnPrevLevel->setEnabled(m->menuItem - 1 >= 0);
    int stars = ctx_.progress.current().stars();
    // Stars fill from the left: a count of 2 shows stars 0 and 1 and hides star 2. Reading the
    // count again here lets the row follow the run after reset.
    for (int i = 0; i < 3; ++i) objStars[size_t(i)]->setVisible(i < stars);
}

// Puts up the two overlays that onHide takes down; keep the pairs in step, or one stays over the
// next screen.
void UIGame::onShow() {
    {
        ctx_.ui.showOverlay(ctx_.ui.uiLevel, true);
        ctx_.ui.showOverlay(ctx_.ui.uiBackpackIcon, true);
    }
    auto* d = PlayerData::data;
    auto* m = PlayerData::mission;
    bool campaign = d->active;
    for (size_t i = 0; i < countriesObj.size(); ++i) {
        // A campaign with too few pictures falls through to the country's own decoration for that
        // side.
        if (campaign && i < ctx_.config.campaignImages.uiBg.size())
            countriesObj[i]->picture = ctx_.config.campaignImages.uiBg[i];
        else if (m->country >= 0 && size_t(m->country) < kCountryDecor.size())
            countriesObj[i]->picture = kCountryDecor[size_t(m->country)][i];
    }
    ctx_.tracker.trackEvent("gameScreen");
}

void UIGame::onHide() {
    ctx_.ui.showOverlay(ctx_.ui.uiLevel, false);
    ctx_.ui.showOverlay(ctx_.ui.uiBackpackIcon, false);
}

void UIGame::onBtnClickPause() {
    game->pauseTiming();
    ctx_.ui.pushUi(ctx_.ui.uiPause, true);
}

void UIGame::onBtnClickTip() {
    // spendTip both tests and takes the hint. When it fails, the countdown is paused, the hint
    // pop-up opens and the board stays as it is; autoFinish runs only after a hint was spent.
    if (!ctx_.progress.spendTip()) {
        game->pauseTiming();
        ctx_.ui.pushUi(ctx_.ui.uiTip, true);
        return;
    }
    game->autoFinish();
}

void UIGame::onBtnClickStepBack() { game->undo(); }

void UIGame::onBtnClickStepNext() { game->redo(); }

namespace {
// Only the sign of delta counts: below zero goes to the previous level, anything else to the next.
void confirmLevelChange(GameContext& ctx, int delta) {
    UIMgr& ui = ctx.ui;
    auto* quit = ui.get<UIQuitTip>();
    // The answer may come long after this function has returned, so delta is copied, and the
    // mission is read when the answer arrives, not at the press.
    auto go = [&ctx, delta](bool yes) {
        auto* m = PlayerData::mission;
        if (!yes) return;
        if (delta < 0)
            HrdUtil(ctx).startPrevLevel(m->country, m->menu, m->menuItem);
        else
            HrdUtil(ctx).startNextLevel(m->country, m->menu, m->menuItem);
    };
    // Without a quit screen there is nobody to ask, so the change happens at once, as if the
    // answer were yes.
    if (!quit) {
        go(true);
        return;
    }
    // The callback is set before the push, so the screen has it by the time the player can answer.
    quit->init(go);
    ui.pushUi(quit, true);
}
}  // namespace

void UIGame::onBtnClickLevelBack() { confirmLevelChange(ctx_, -1); }
void UIGame::onBtnClickLevelNext() { confirmLevelChange(ctx_, +1); }

}  // namespace tarvo
