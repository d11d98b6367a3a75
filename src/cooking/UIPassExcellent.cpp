/*
 * Builds a pop-up with three lit stars, a tip gift button and three ways on, and pays out the gift
 * when it is tapped. The button's visibility is read from the current dish's record on each
 * update, so a fetched gift takes the button away without the handler touching it. The payout goes
 * into the progress first; the "+n" text that follows is display only.
 */
#include "cooking/UIPassExcellent.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "platform/UIEffectPlayer.h"
#include "play/HrdUtil.h"
#include "play/RunningLevel.h"
#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/UIMgr.h"

namespace tarvo {


namespace {
constexpr Vec2 kCardSize{6.2f, 6.6f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kStarsY = 1.0f;
// Lifts the middle star out of the row: stars 0 and 2 sit at y 1.0, star 1 at 1.25.
constexpr float kMiddleStarLift = 0.25f;
constexpr float kStarPitch = 1.5f;
constexpr float kStarSize = 1.2f;
constexpr Vec2 kSparkleSize{4.6f, 1.5f};
constexpr float kSparkleY = 1.1f;
constexpr float kGiftY = -0.2f;
constexpr Vec2 kGiftSize{3.0f, 0.8f};
constexpr float kRewardY = 0.6f;
constexpr float kBulbX = -0.5f;
constexpr float kBulbSize = 0.6f;
constexpr float kRewardCountX = 0.35f;
constexpr float kRewardFont = 0.4f;
constexpr float kNextY = -1.3f;
constexpr float kSideY = -2.4f;
constexpr float kSidePitch = 2.6f;
}  // namespace

UIPassExcellent::UIPassExcellent(GameContext& ctx) : Screen("uiPassExcellent", Kind::Popup), random_(ctx.random), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream, .dim = DialogCard::kDimResult});
    Panel& card = dialog.card();
    dialog.ribbon("Excellent!", Theme::butter, Theme::ink);
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    for (int i = 0; i < 3; ++i)
        addImage(card, "star" + std::to_string(i), "ui.star.on",
                 rowAt(i, 3, kStarPitch, {0, kStarsY + (i == 1 ? kMiddleStarLift : 0.f)}), {kStarSize, kStarSize});
    card.make<UIEffectPlayer>("sparkle", kSparkleSize).setPosition({0, kSparkleY});
    giftButton = &addButton(card, "gift", "Tip gift", {0, kGiftY}, kGiftSize, ButtonStyle::Offer,
                            [this] { onBtnClickGift(); });
    giftButton->picture = "emoji:🎁";
    tipReward = &card.make<Node>("tipReward");
    tipReward->setPosition({0, kRewardY});
    addImage(*tipReward, "bulb", "emoji:💡", {kBulbX, 0}, {kBulbSize, kBulbSize});
    addLabel(*tipReward, "num", "", {kRewardCountX, 0}, kRewardFont, Theme::tomatoDark).bold = true;
    // Hidden from the start, since its number stays empty until a gift has been fetched.
    tipReward->hide();
    primaryControl(addButton(card, "continue", "Next", {0, kNextY}, ButtonSize::main, ButtonStyle::Primary,
              [this] { onBtnClickContinue(); }));
    backControl(addButton(card, "menu", "Dish", rowAt(0, 2, kSidePitch, {0, kSideY}), ButtonSize::half,
                          ButtonStyle::Close, [this] { onBtnClickMenu(); }));
    addButton(card, "reset", "Again", rowAt(1, 2, kSidePitch, {0, kSideY}), ButtonSize::half, ButtonStyle::Secondary,
              [this] { onBtnClickReset(); });
}


void UIPassExcellent::update(double) {
    // The current dish may have no record; the button is then hidden as it is for a fetched gift.
    const auto* dish = ctx_.progress.current().record;
    giftButton->setVisible(dish && !dish->giftFetched);
}

void UIPassExcellent::onBtnClickMenu() { ctx_.ui.switchMainUi(ctx_.ui.uiCountryGroup); }

void UIPassExcellent::onBtnClickReset() {
    // A replay costs a daily attempt here as on the pass screen: through the attempt notice.
    resetLevelLayout(ctx_.ui);
    ctx_.ui.pushUi(ctx_.ui.uiNotice, false);
}

// It stands in for the pass screen of a three-star pass, so its Next goes where that one's goes:
// the next item, or back to the dish once the dish is complete (never the item just passed again).
void UIPassExcellent::onBtnClickContinue() {
    // The mission is dereferenced unchecked, so it must be set whenever this screen can be used.
    const auto& m = *PlayerData::mission;
    HrdUtil(ctx_).continueAfterPass(m.country, m.menu, m.menuItem);
}

void UIPassExcellent::onBtnClickGift() {
    // Tips are drawn and added only after the fetch succeeds; a refused one leaves the tips and
    // the label as they were.
    if (!ctx_.progress.fetchDishGift()) return;
    int t = random_.range(3, 10);
    ctx_.progress.addTips(t);
    // The tips are already credited here, so a missing label would cost only the text.
    if (auto* num = tipReward->findAs<Label>("num")) num->text = "+" + std::to_string(t);
    startRoutine(showReward());
}

// Shows the reward for one second. The wait suspends this routine instead of blocking, so the
// screen keeps updating meanwhile.
Routine UIPassExcellent::showReward() {
    tipReward->show();
    co_await waitSeconds(1.0);
    tipReward->hide();
}

}  // namespace tarvo
