/*
 * Offers ways to get more hints: a rewarded video or the shop. Neither choice closes the dialog;
 * the hint count is read again on each update, so a gift or purchase shows up in it. Only Close
 * resumes the game's timing and pops the dialog.
 */
#include "play/UITip.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "ads/AdsHelper.h"
#include "platform/DialogCard.h"
#include "play/HrdBlockGame.h"
#include "play/PlayScreens.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.6f, 4.8f};
constexpr float kTipsY = 1.0f;
constexpr float kTextY = 0.35f;
constexpr float kLineGap = 0.33f;
constexpr float kOfferY = -0.85f;
// The video button holds its clapperboard and "Watch video" with room to spare.
constexpr Vec2 kVideoSize{3.0f, 0.8f};
constexpr float kVideoX = -1.0f;
constexpr float kShopX = 1.55f;
constexpr float kCloseY = -1.8f;
constexpr Vec2 kCloseSize{2.2f, 0.65f};
}  // namespace

UITip::UITip(GameContext& ctx) : Screen("uiTip", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.border = DialogCard::kBorderThick});
    Panel& card = dialog.card();
    dialog.title("Out of hints");
    txtTipNum = &dialog.tipCount(kTipsY);
    addLabel(card, "text", "Watch a short video for a gift of props,", {0, kTextY}, TextSize::small, Theme::inkSoft);
    // The second line sits one kLineGap lower, at 0.35 - 0.33 = 0.02, because the sentence is
    // split over two labels.
    addLabel(card, "text2", "or buy prop bundles in the shop.", {0, kTextY - kLineGap}, TextSize::small, Theme::inkSoft);
    Button& video = addButton(card, "video", "Watch video", {kVideoX, kOfferY}, kVideoSize, ButtonStyle::Primary,
                              [this] { onBtnClickVideo(); });
    video.picture = "emoji:🎬";
    primaryControl(video);
    addButton(card, "shop", "Shop", {kShopX, kOfferY}, ButtonSize::third, ButtonStyle::Accent,
              [this] { onBtnClickShop(); });
    addButton(card, "close", "Close", {0, kCloseY}, kCloseSize, ButtonStyle::Close, [this] { onBtnClickClose(); });
    activePart = &SeasonalDecoration::of(dialog.tree(), ctx_.config);
}

void UITip::onShow() {
    // Fills in the count at once, without waiting for the first regular update.
    update(0);
}

void UITip::update(double dt) {
    (void)dt;
    txtTipNum->text = "x" + std::to_string(PlayerData::data->tips);
}

void UITip::onBtnClickVideo() {
    // With no video loaded the tap does nothing, and the dialog stays as it is.
    if (!ctx_.ads.isVideoLoaded()) return;
    // The callback captures the UI manager and not this dialog, so it uses no member of UITip
    // whenever it runs. A video that was not earned pays nothing; an earned one is paid by the
    // shop screen, which keeps the gift's rule in one place.
    ctx_.ads.showVideo([&ui = ctx_.ui](bool earned) {
        if (!earned) return;
        if (auto* shop = ui.get<PlayShop>()) shop->payVideoGift();
    });
}

void UITip::onBtnClickShop() {
    ctx_.ui.pushUi(ctx_.ui.uiShop, true);
}

void UITip::onBtnClickClose() {
    // The timing resumes only if there is a game; the dialog closes either way.
    if (auto* g = ctx_.ui.getGame()) g->continueTiming(0);
    ctx_.ui.popUi(this);
}

}  // namespace tarvo
