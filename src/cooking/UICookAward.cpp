/*
 * Shows two gift popups built on one shared card layout. The refresh-card popup pays in setNum,
 * which is called before the popup is pushed, while the upgrade-card popup pays when it is shown.
 * Closing the first leads to the second only if setFirst was called and the mission is on the
 * tutorial dish.
 */
#include "cooking/UICookAward.h"

#include "flow/GameContext.h"
#include "flow/GameContext.h"
#include "platform/DialogCard.h"
#include "platform/Layout.h"
#include "platform/UIEffectPlayer.h"
#include "platform/WrapLabel.h"
#include "progress/Progress.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
// The dialog object is a local helper; the card it returns belongs to the screen, so callers can
// go on adding their own labels and buttons to it.
Panel& giftCard(Screen& s, const std::string& title, const std::string& picture) {
    DialogCard dialog(s, {5.8f, 5.4f}, {.position = {0, 0.3f}, .fill = Theme::cream});
    Panel& card = dialog.card();
    dialog.ribbon(title, Theme::butter, Theme::ink);
    Panel& glow = card.make<Panel>("glow", Vec2{1.9f, 1.9f}, Theme::butter.withAlpha(150), 0.95f);
    glow.dropShadow = false;
    glow.setPosition({0, 0.7f});
    card.make<Image>("prize", picture, Vec2{1.5f, 1.5f}).setPosition({0, 0.7f});
    card.make<UIEffectPlayer>("sparkle", Vec2{2.4f, 2.2f}).setPosition({0, 0.7f});
    return card;
}
}  // namespace

UICookAward::UICookAward(GameContext& ctx) : Screen("uiCookAward", Kind::Popup), ctx_(ctx) {
    Panel& card = giftCard(*this, "Great cooking!", "ui.refresh.card");
    cardNum = &addLabel(card, "cardNum", "", {0, -0.55f}, 0.36f);
    cardNum->bold = true;
    addLabel(card, "desc", "Refresh cards give a level new attempts.", {0, -1.1f}, 0.22f, Theme::inkSoft);
    primaryControl(applyStyle(addButton(card, "close", "Great", {0, -2.0f}, ButtonSize::half, [this] { onBtnClickClose(); }),
               ButtonStyle::Primary));
}

// This pays the cards as well as writing the label, so a second call would pay again.
void UICookAward::setNum(int num) {
    ctx_.progress.addProps(PlayerData::kRefreshCard, num);
    cardNum->text = "× " + std::to_string(num);
}

void UICookAward::onBtnClickClose() {
    ctx_.ui.popUi(this);
    if (!first) return;
    const auto& m = *PlayerData::mission;
    // Only country 0, menu 1 brings the gift. The mark is cleared below for other dishes too, so
    // it does not carry over to a later award.
    if (m.country == 0 && m.menu == 1) ctx_.ui.pushUi(ctx_.ui.uiUpgradeCard, false);
    first = false;
}

UIUpgradeCard::UIUpgradeCard(GameContext& ctx) : Screen("uiUpgradeCard", Kind::Popup), ctx_(ctx) {
    Panel& card = giftCard(*this, "A gift for your kitchen", "ui.upgrade.card");
    wrappedText(card, "desc", "An upgrade card raises any cooker one level for free. Find it in the backpack.", 5.0f,
                0.24f, Theme::inkSoft)
        .setPosition({0, -0.8f});
    primaryControl(applyStyle(addButton(card, "close", "Thanks", {0, -2.0f}, ButtonSize::half, [this] { onBtnClickClose(); }),
               ButtonStyle::Primary));
}

void UIUpgradeCard::onShow() { ctx_.progress.addProps(PlayerData::kUpgradeCard, 1); }

void UIUpgradeCard::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
