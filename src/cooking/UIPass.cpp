/*
 * Shows the result of a passed level and offers the ways on from it. init() has to receive the run
 * before the screen is shown, because onShow() animates the star count stored there. Visibility
 * and scale of the stars are handled apart: init() decides which are lit, popStars() only makes
 * them grow. The buttons go to the next level, the dish, another attempt or the shop.
 */
#include "cooking/UIPass.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "platform/UIEffectPlayer.h"
#include "play/HrdUtil.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "play/RunningLevel.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.2f, 7.2f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kStarsY = 1.3f;
constexpr float kMiddleStarLift = 0.25f;  // the middle star stands higher
constexpr float kStarPitch = 1.6f;
constexpr float kStarSize = 1.3f;
constexpr Vec2 kSparkleSize{4.8f, 1.6f};
constexpr float kSparkleY = 1.4f;
constexpr float kMovesY = 0.2f;
constexpr float kTipsY = -0.55f;
constexpr Vec2 kTipsPill{2.2f, 0.6f};
constexpr float kBulbX = -0.65f;
constexpr float kBulbSize = 0.45f;
constexpr float kTipCountX = 0.2f;
constexpr float kNextY = -1.55f;
constexpr float kSideY = -2.65f;
constexpr float kSidePitch = 1.9f;
}  // namespace

UIPass::UIPass(GameContext& ctx) : Screen("uiPass", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream, .dim = DialogCard::kDimResult});
    Panel& card = dialog.card();
    dialog.ribbon("Well cooked!", Theme::tomato);
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    for (int i = 0; i < 3; ++i) {
        // The outer stars sit at 1.3 and the middle one at 1.55; the unlit and lit pictures share
        // the spot, so a hidden lit star leaves its base in view.
        Vec2 at = rowAt(i, 3, kStarPitch, {0, kStarsY + (i == 1 ? kMiddleStarLift : 0.f)});
        addImage(card, "starBase" + std::to_string(i), "ui.star.off", at, {kStarSize, kStarSize});
        objStars.push_back(&addImage(card, "star" + std::to_string(i), "ui.star.on", at, {kStarSize, kStarSize}));
    }
    card.make<UIEffectPlayer>("sparkle", kSparkleSize).setPosition({0, kSparkleY});
    textMove = &addLabel(card, "textMove", "", {0, kMovesY}, TextSize::large);
    textMove->bold = true;
    Panel& tips = addPanel(card, "tips", {0, kTipsY}, kTipsPill, Theme::paper);
    tips.radius = kTipsPill.y / 2;
    addImage(tips, "bulb", "emoji:💡", {kBulbX, 0}, {kBulbSize, kBulbSize});
    txtTipNum = &addLabel(card, "txtTipNum", "x0", {kTipCountX, kTipsY}, TextSize::label);
    primaryControl(addButton(card, "continue", "Next", {0, kNextY}, ButtonSize::main, ButtonStyle::Primary,
              [this] { onBtnClickContinue(); }));
    // Escape goes back to the dish, as the menu button does: the screen has no close.
    backControl(addButton(card, "menu", "Dish", rowAt(0, 3, kSidePitch, {0, kSideY}), ButtonSize::third,
                          ButtonStyle::Close, [this] { onBtnClickMenu(); }));
    addButton(card, "reset", "Again", rowAt(1, 3, kSidePitch, {0, kSideY}), ButtonSize::third, ButtonStyle::Secondary,
              [this] { onBtnClickReset(); });
    addButton(card, "shop", "Shop", rowAt(2, 3, kSidePitch, {0, kSideY}), ButtonSize::third, ButtonStyle::Offer,
              [this] { onBtnClickShop(); });
}

// Gives one move of allowance for every five achievements with status 2, rounded down: 4 give no
// text, 5 to 9 give "(-1)" and 10 give "(-2)".
std::string UIPass::allowanceText() const {
    const auto& cfg = ctx_.config.achieves;
    const auto& mine = PlayerData::data->achieves;
    int received = 0;
    // Stops at the shorter list, so saved entries beyond the configured achievements do not count.
    for (size_t k = 0; k < mine.size() && k < cfg.size(); ++k)
        if (mine[k].status == 2) ++received;
    return received >= 5 ? "(-" + std::to_string(received / 5) + ")" : std::string();
}

void UIPass::init(const PassedRun& run) {
    shownStars_ = run.stars;
    for (int i = 0; i < int(objStars.size()); ++i) objStars[i]->setVisible(i < run.stars);
    // With 14 steps, a best of 12 and ten such achievements this reads "Move 14(-2)/12"; the
    // number of steps itself is not reduced.
    textMove->text = "Move " + std::to_string(run.steps) + allowanceText() + "/" + std::to_string(run.bestSteps);
}

void UIPass::onShow() {
    const auto& guide = PlayerData::data->guide;
    // A list too short to hold step 1 counts as that step not being done, so the hint still
    // appears.
    if (guide.size() < 2 || !guide[1]) ctx_.ui.showGuide(UIMgr::GAME1);
    startRoutine(popStars(shownStars_));
}

// Shrinks the stars to nothing, then grows the earned ones in turn over 12 frames each. A star
// swells to about 1.2 around frames 8 and 9 and settles at exactly 1 on frame 12, so three stars
// take 36 frames.
Routine UIPass::popStars(int star) {
    // The earned stars land one after the other.
    for (int i = 0; i < int(objStars.size()); ++i) objStars[i]->setScale(0.f);
    for (int i = 0; i < star && i < int(objStars.size()); ++i) {
        for (int f = 1; f <= 12; ++f) {
            float t = float(f) / 12.f;
            objStars[i]->setScale(t < 0.7f ? t / 0.7f * 1.25f : 1.25f - (t - 0.7f) / 0.3f * 0.25f);
            co_await nextFrame();
        }
    }
    // Gives the unearned stars their normal size back too; they stay unseen because init() hid
    // them.
    for (auto* s : objStars) s->setScale(1.f);
}

// Read every frame, so a change in the number of tips shows while the screen is open.
void UIPass::update(double) { txtTipNum->text = "x" + std::to_string(PlayerData::data->tips); }

void UIPass::onBtnClickMenu() { ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus); }

void UIPass::onBtnClickReset() {
    // The layout is reset before the attempt notice opens, so the new attempt does not start from
    // the finished board.
    resetLevelLayout(ctx_.ui);
    ctx_.ui.pushUi(ctx_.ui.uiNotice, false);
}

void UIPass::onBtnClickContinue() {
    const auto& m = *PlayerData::mission;
    // The mission still names the level just passed, and HrdUtil works out from it where to go
    // next.
    HrdUtil(ctx_).continueAfterPass(m.country, m.menu, m.menuItem);
}

void UIPass::onBtnClickShop() { ctx_.ui.pushUi(ctx_.ui.uiShop, false); }

}  // namespace tarvo
