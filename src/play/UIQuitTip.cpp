/*
 * Asks whether to leave the level and hands the answer to the callback given to init. The caller
 * sets the callback before showing the dialog; Yes reports true and No reports false, each after
 * the dialog is popped. The hint count is read from the player record on show and on each update.
 */
#include "play/UIQuitTip.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.6f, 4.4f};
constexpr float kTextY = 0.9f;
constexpr float kTipsY = 0.3f;
constexpr float kAnswerY = -0.6f;
constexpr float kAnswerPitch = 2.4f;
constexpr float kShopY = -1.55f;
constexpr Vec2 kShopSize{2.0f, 0.65f};
}  // namespace

UIQuitTip::UIQuitTip(GameContext& ctx) : Screen("uiQuitTip", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.border = DialogCard::kBorderThick});
    Panel& card = dialog.card();
    dialog.title("Leave this level?", TextSize::large);  // clear of the seasonal tree
    addLabel(card, "text", "Your steps on this board will be lost.", {0, kTextY}, TextSize::small, Theme::inkSoft);
    txtTipNum = &dialog.tipCount(kTipsY);
    addButton(card, "yes", "Yes", rowAt(0, 2, kAnswerPitch, {0, kAnswerY}), ButtonSize::pair, ButtonStyle::Primary,
              [this] { onBtnClickYes(); });
    // No doubles as the back control, so backing out also reports false to the callback.
    backControl(addButton(card, "no", "No", rowAt(1, 2, kAnswerPitch, {0, kAnswerY}), ButtonSize::pair,
                          ButtonStyle::Accent, [this] { onBtnClickNo(); }));
    addButton(card, "shop", "Shop", {0, kShopY}, kShopSize, ButtonStyle::Secondary, [this] { onBtnClickShop(); });
    activePart = &SeasonalDecoration::of(dialog.tree(), ctx_.config);
}

void UIQuitTip::onShow() {
    update(0);
}

void UIQuitTip::update(double dt) {
    (void)dt;
    txtTipNum->text = "x" + std::to_string(PlayerData::data->tips);
}

void UIQuitTip::onBtnClickYes() {
    // Popped first, so the callback is free to open this same dialog again. Calling through the
    // copy matters because assigning cb during its own call would destroy the function still
    // running.
    ctx_.ui.popUi(this);
    if (cb) {
        Callback c = cb;  // the handler may replace cb (a new level asks again)
        c(true);
    }
}

void UIQuitTip::onBtnClickNo() {
    ctx_.ui.popUi(this);
    // An empty callback is allowed; the dialog then only closes.
    if (cb) {
        Callback c = cb;
        c(false);
    }
}

void UIQuitTip::onBtnClickShop() {
    // Opening the shop is no answer: the dialog is not popped and cb stays in place for a later
    // Yes or No.
    ctx_.ui.pushUi(ctx_.ui.uiShop, true);
}

}  // namespace tarvo
