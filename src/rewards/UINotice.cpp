/*
 * Gates an ordinary level behind a daily attempt or a refresh card. Showing the notice fills in
 * the dish and the attempts left, while the card count is read again every frame. Both buttons end
 * in startGame, but only after their own payment went through; otherwise the notice stays open.
 * Closing it instead resumes a level that was paused to show it.
 */
#include "rewards/UINotice.h"

#include "flow/GameContext.h"
#include "platform/DialogCard.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "play/RunningLevel.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
// The attempt counter of the mission's menu item, or null when the record has none.
const int* attemptsUsed(Progress& progress) { return progress.current().attemptsUsed(); }

}  // namespace

namespace {
constexpr Vec2 kCardSize{5.9f, 5.6f};
constexpr Vec2 kCardPos{0, 0.2f};
constexpr float kTitleSize = 0.4f;
constexpr float kTitleInset = 0.55f;
constexpr float kPlateY = 1.05f;
constexpr float kPlateSize = 1.7f;
constexpr float kFoodSize = 1.3f;
constexpr float kTextY = -0.15f;
constexpr float kPlayY = -0.95f;
constexpr float kRefreshY = -1.9f;
constexpr Vec2 kRefreshSize{3.6f, 0.75f};
constexpr float kCardsY = -2.5f;
}  // namespace

UINotice::UINotice(GameContext& ctx) : Screen("uiNotice", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream});
    Panel& card = dialog.card();
    dialog.title("Today's kitchen", kTitleSize, kTitleInset);
    Panel& plate = addPanel(card, "plate", {0, kPlateY}, {kPlateSize, kPlateSize}, Color::rgb(0xFFFFFF));
    plate.radius = kPlateSize / 2;
    plate.border = Theme::wood.withAlpha(120);
    foodItem = &addImage(card, "foodItem", "", {0, kPlateY}, {kFoodSize, kFoodSize});
    text = &addLabel(card, "text", "", {0, kTextY}, TextSize::medium);
    play = &addButton(card, "play", "Play", {0, kPlayY}, ButtonSize::wide, ButtonStyle::Primary,
                      [this] { onBtnClickPlay(); });
    primaryControl(*play);
    refresh = &addButton(card, "refresh", "Use a refresh card", {0, kRefreshY}, kRefreshSize, ButtonStyle::Offer,
                         [this] { onBtnClickRefreshCard(); });
    cards = &addLabel(card, "cards", "", {0, kCardsY}, TextSize::small, Theme::inkSoft);
    dialog.closeX([this] { onBtnClickClose(); });
}

// The notice step of the guide appears until guide entry 0 is set; an empty list counts as unset.
void UINotice::onShow() {
    const auto& guide = PlayerData::data->guide;
    if (guide.empty() || !guide[0]) ctx_.ui.showGuide(UIMgr::NOTICE);
    refreshView();
}

void UINotice::update(double) {
    const auto& props = PlayerData::data->props;
    // A props list too short to hold the refresh card counts as zero cards.
    int n = int(props.size()) > PlayerData::kRefreshCard ? props[PlayerData::kRefreshCard].number : 0;
    cards->text = "Refresh cards: " + std::to_string(n);
    // Without a card it looks not yet available (a tap still says what is missing).
    if (n > 0 != hasCards_) {
        // The style is applied only when the state flips. hasCards_ starts true to match the Offer
        // style given in the constructor, so the first frame without a card changes it.
        hasCards_ = n > 0;
        applyStyle(*refresh, hasCards_ ? ButtonStyle::Offer : ButtonStyle::Waiting);
    }
}

// A missing counter is displayed as no attempt used. With 2 of 3 used the label says 1 and Play
// stays enabled; at 3 it is disabled.
void UINotice::refreshView() {
    const int* used = attemptsUsed(ctx_.progress);
    int u = used ? *used : 0;
    text->text = "Remaining attempts today: " + std::to_string(kDailyLimit - u);
    play->setEnabled(u < kDailyLimit);
    const auto& m = *PlayerData::mission;
    // Cleared first, so that a failed lookup leaves the plate empty instead of showing the
    // previous mission's dish.
    foodItem->picture.clear();
    if (const int* pic = ctx_.config.item(m.country, m.menu, m.menuItem)) {
        const auto& pics = ctx_.config.foodItemsWithoutTrays;
        if (*pic >= 0 && *pic < int(pics.size())) foodItem->picture = pics[size_t(*pic)];
    }
}

void UINotice::onBtnClickPlay() {
    // A record without a counter cannot be charged, so the level does not start and the notice
    // stays open.
    if (!attemptsUsed(ctx_.progress)) {
        Log::error("UINotice: the mission's menu item has no attempt counter");
        return;
    }
    // The button is disabled at the limit; a stray call spends nothing.
    if (!ctx_.progress.spendAttempt(kDailyLimit)) return;
    startGame();
}

// useProp both checks for a card and spends it. This path leaves the attempt counter alone, which
// is why it also works at the daily limit.
void UINotice::onBtnClickRefreshCard() {
    if (ctx_.progress.useProp(PlayerData::kRefreshCard)) {
        startGame();
        return;
    }
    ctx_.ui.toast("Lack of Refresh Card");
}

void UINotice::startGame() {
    const auto& guide = PlayerData::data->guide;
    if (!guide.empty() && guide[0]) ctx_.ui.showGuide(-1);
    ctx_.ui.switchMainUi(ctx_.ui.uiGame);
    // The restart follows the switch to the game screen, and is skipped when there is no game
    // object.
    if (auto* game = ctx_.ui.getGame()) game->restart();
}

void UINotice::onBtnClickClose() {
    // The flag is cleared before the clock resumes, so a second close cannot resume the level's
    // timing again.
    if (gaming) {
        gaming = false;
        continueLevelTiming(ctx_.ui, 0);
    }
    ctx_.ui.popUi(this);
}

}  // namespace tarvo
