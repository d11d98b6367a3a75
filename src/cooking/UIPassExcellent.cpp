#include "cooking/UIPassExcellent.h"

#include "platform/UIEffectPlayer.h"
#include "play/HrdUtil.h"
#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

namespace {
PlayerData::Menu* missionDish() {
    const auto& m = *PlayerData::mission;
    auto& cs = PlayerData::data->countries;
    if (m.country < 0 || m.country >= int(cs.size())) return nullptr;
    auto& menus = cs[m.country].menus;
    if (m.menu < 0 || m.menu >= int(menus.size())) return nullptr;
    return &menus[m.menu];
}
}  // namespace

UIPassExcellent::UIPassExcellent(Random& random) : Screen("uiPassExcellent", Kind::Popup), random_(random) {
    addBackdrop(140);
    Panel& card = addPanel(*this, "card", {0, 0.3f}, {6.2f, 6.6f}, Theme::cream);
    card.border = Theme::wood;
    Panel& ribbon = addPanel(card, "ribbon", {0, 2.9f}, {5.0f, 1.0f}, Theme::butter);
    ribbon.radius = 0.2f;
    addLabel(ribbon, "title", "Excellent!", {0, 0}, 0.46f, Theme::ink).bold = true;
    activePart = &card.make<Node>("activePart");
    addLabel(*activePart, "garland", "❄  ✦  ❄", {0, 2.15f}, 0.26f, Theme::leafDark);
    activePart->hide();
    for (int i = 0; i < 3; ++i)
        addImage(card, "star" + std::to_string(i), "ui.star.on", {-1.5f + 1.5f * float(i), i == 1 ? 1.25f : 1.0f},
                 {1.2f, 1.2f});
    card.make<UIEffectPlayer>("sparkle", Vec2{4.6f, 1.5f}).setPosition({0, 1.1f});
    giftButton = &addButton(card, "gift", "Tip gift", {0, -0.2f}, {3.0f, 0.8f}, [this] { onBtnClickGift(); },
                            Theme::butter);
    giftButton->picture = "emoji:🎁";
    giftButton->textColor = Theme::ink;
    tipReward = &card.make<Node>("tipReward");
    tipReward->setPosition({0, 0.6f});
    addImage(*tipReward, "bulb", "emoji:💡", {-0.5f, 0}, {0.6f, 0.6f});
    addLabel(*tipReward, "num", "", {0.35f, 0}, 0.4f, Theme::tomatoDark).bold = true;
    tipReward->hide();
    addButton(card, "continue", "Next", {0, -1.3f}, {3.8f, 0.85f}, [this] { onBtnClickContinue(); }, Theme::leaf);
    addButton(card, "menu", "Dishes", {-1.3f, -2.4f}, {2.2f, 0.7f}, [this] { onBtnClickMenu(); }, Theme::inkSoft);
    addButton(card, "reset", "Again", {1.3f, -2.4f}, {2.2f, 0.7f}, [this] { onBtnClickReset(); }, Theme::wood);
}

void UIPassExcellent::onShow() { activePart->setVisible(!Config::ins->campaignEnd); }

void UIPassExcellent::update(double) {
    const auto* dish = missionDish();
    giftButton->setVisible(dish && !dish->giftFetched);
}

void UIPassExcellent::onBtnClickMenu() { UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryGroup); }

void UIPassExcellent::onBtnClickReset() {
    UIMgr::ins->popUi();
    if (auto* g = UIMgr::ins->getGame()) g->restart();
}

void UIPassExcellent::onBtnClickContinue() {
    UIMgr::ins->popUi();
    const auto& m = *PlayerData::mission;
    HrdUtil::startNextLevel(m.country, m.menu, m.menuItem);
}

void UIPassExcellent::onBtnClickGift() {
    auto* dish = missionDish();
    if (!dish || dish->giftFetched) return;
    dish->giftFetched = true;
    int t = random_.range(3, 10);
    PlayerData::data->tips += t;
    if (auto* num = tipReward->findAs<Label>("num")) num->text = "+" + std::to_string(t);
    startRoutine(showReward());
}

Routine UIPassExcellent::showReward() {
    tipReward->show();
    co_await waitSeconds(1.0);
    tipReward->hide();
}

}  // namespace tarvo
