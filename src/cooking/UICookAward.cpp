#include "cooking/UICookAward.h"

#include "platform/UIEffectPlayer.h"
#include "cooking/WrappedText.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

namespace {
Panel& giftCard(Screen& s, Node& parent, const std::string& title, const std::string& picture) {
    Panel& card = parent.make<Panel>("card", Vec2{5.8f, 5.4f}, Theme::cream);
    card.border = Theme::wood;
    card.setPosition({0, 0.3f});
    Label& t = card.make<Label>("title", title, 0.4f, Theme::ink);
    t.bold = true;
    t.setPosition({0, 2.1f});
    Panel& glow = card.make<Panel>("glow", Vec2{1.9f, 1.9f}, Theme::butter.withAlpha(150), 0.95f);
    glow.dropShadow = false;
    glow.setPosition({0, 0.7f});
    card.make<Image>("prize", picture, Vec2{1.5f, 1.5f}).setPosition({0, 0.7f});
    card.make<UIEffectPlayer>("sparkle", Vec2{2.4f, 2.2f}).setPosition({0, 0.7f});
    (void)s;
    return card;
}
}  // namespace

UICookAward::UICookAward() : Screen("uiCookAward", Kind::Popup) {
    addBackdrop();
    Panel& card = giftCard(*this, *this, "Award for a great cooking!", "ui.refresh.card");
    cardNum = &addLabel(card, "cardNum", "", {0, -0.55f}, 0.36f);
    cardNum->bold = true;
    addLabel(card, "desc", "Refresh cards give a level new attempts.", {0, -1.1f}, 0.22f, Theme::inkSoft);
    addButton(card, "close", "Great", {0, -2.0f}, {2.2f, 0.7f}, [this] { onBtnClickClose(); }, Theme::leaf);
}

void UICookAward::setNum(int num) {
    CookingProgress::addProp(*PlayerData::data, PlayerData::kRefreshCard, num);
    cardNum->text = "× " + std::to_string(num);
}

void UICookAward::onBtnClickClose() {
    UIMgr::ins->popUi();
    if (!first) return;
    const auto& m = *PlayerData::mission;
    if (m.country == 0 && m.menu == 1) UIMgr::ins->pushUi(UIMgr::ins->uiUpgradeCard, false);
    first = false;
}

UIUpgradeCard::UIUpgradeCard() : Screen("uiUpgradeCard", Kind::Popup) {
    addBackdrop();
    Panel& card = giftCard(*this, *this, "A gift for your kitchen", "ui.upgrade.card");
    card.make<WrappedText>("desc", "An upgrade card raises any cooker one level for free. Find it in the backpack.",
                           5.0f, 0.24f, Theme::inkSoft)
        .setPosition({0, -0.8f});
    addButton(card, "close", "Thanks", {0, -2.0f}, {2.2f, 0.7f}, [this] { onBtnClickClose(); }, Theme::leaf);
}

void UIUpgradeCard::onShow() { CookingProgress::addProp(*PlayerData::data, PlayerData::kUpgradeCard, 1); }

void UIUpgradeCard::onBtnClickClose() { UIMgr::ins->popUi(); }

}  // namespace tarvo
