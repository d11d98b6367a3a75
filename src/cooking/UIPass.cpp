#include "cooking/UIPass.h"

#include "platform/UIEffectPlayer.h"
#include "play/HrdUtil.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "play/RunningLevel.h"
#include "platform/UIMgr.h"

namespace tarvo {

UIPass::UIPass() : Screen("uiPass", Kind::Popup) {
    addBackdrop(140);
    Panel& card = addPanel(*this, "card", {0, 0.3f}, {6.2f, 7.2f}, Theme::cream);
    card.border = Theme::wood;
    Panel& ribbon = addPanel(card, "ribbon", {0, 3.2f}, {5.0f, 1.0f}, Theme::tomato);
    ribbon.radius = 0.2f;
    addLabel(ribbon, "title", "Well cooked!", {0, 0}, 0.44f, Theme::cream).bold = true;
    activePart = &card.make<Node>("activePart");
    addLabel(*activePart, "garland", "❄  ✦  ❄", {0, 2.45f}, 0.26f, Theme::leafDark);
    activePart->hide();
    for (int i = 0; i < 3; ++i) {
        float x = -1.6f + 1.6f * float(i);
        float y = i == 1 ? 1.55f : 1.3f;
        addImage(card, "starBase" + std::to_string(i), "ui.star.off", {x, y}, {1.3f, 1.3f});
        objStars.push_back(&addImage(card, "star" + std::to_string(i), "ui.star.on", {x, y}, {1.3f, 1.3f}));
    }
    card.make<UIEffectPlayer>("sparkle", Vec2{4.8f, 1.6f}).setPosition({0, 1.4f});
    textMove = &addLabel(card, "textMove", "", {0, 0.2f}, 0.36f);
    textMove->bold = true;
    Panel& tips = addPanel(card, "tips", {0, -0.55f}, {2.2f, 0.6f}, Theme::paper);
    tips.radius = 0.3f;
    addImage(tips, "bulb", "emoji:💡", {-0.65f, 0}, {0.45f, 0.45f});
    txtTipNum = &addLabel(card, "txtTipNum", "x0", {0.2f, -0.55f}, 0.3f);
    addButton(card, "continue", "Next", {0, -1.55f}, {3.8f, 0.85f}, [this] { onBtnClickContinue(); }, Theme::leaf);
    addButton(card, "menu", "Dish", {-1.9f, -2.65f}, {1.7f, 0.7f}, [this] { onBtnClickMenu(); }, Theme::inkSoft);
    addButton(card, "reset", "Again", {0, -2.65f}, {1.7f, 0.7f}, [this] { onBtnClickReset(); }, Theme::wood);
    addButton(card, "shop", "Shop", {1.9f, -2.65f}, {1.7f, 0.7f}, [this] { onBtnClickShop(); }, Theme::butter)
        .textColor = Theme::ink;
}

std::string UIPass::allowanceText() {
    const auto& cfg = Config::ins->achieves;
    const auto& mine = PlayerData::data->achieves;
    int received = 0;
    for (size_t k = 0; k < mine.size() && k < cfg.size(); ++k)
        if (mine[k].status == 2) ++received;
    return received >= 5 ? "(-" + std::to_string(received / 5) + ")" : std::string();
}

void UIPass::init(int star) {
    shownStars_ = star;
    for (int i = 0; i < int(objStars.size()); ++i) objStars[i]->setVisible(i < star);
    const auto& m = *PlayerData::mission;
    textMove->text = "Move " + std::to_string(m.curStep) + allowanceText() + "/" + std::to_string(m.bestStep);
}

void UIPass::onShow() {
    const auto& guide = PlayerData::data->guide;
    if (guide.size() < 2 || !guide[1]) UIMgr::ins->showGuide(UIMgr::GAME1);
    activePart->setVisible(!Config::ins->campaignEnd);
    startRoutine(popStars(shownStars_));
}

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
    for (auto* s : objStars) s->setScale(1.f);
}

void UIPass::update(double) { txtTipNum->text = "x" + std::to_string(PlayerData::data->tips); }

void UIPass::onBtnClickMenu() { UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus); }

void UIPass::onBtnClickReset() {
    resetLevelLayout();
    UIMgr::ins->pushUi(UIMgr::ins->uiNotice, false);
}

void UIPass::onBtnClickContinue() {
    const auto& m = *PlayerData::mission;
    if (HrdUtil::getMenuPassLevel(m.country, m.menu) <= 0) {
        HrdUtil::startNextLevel(m.country, m.menu, m.menuItem);
    } else {
        UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus);
    }
}

void UIPass::onBtnClickShop() { UIMgr::ins->pushUi(UIMgr::ins->uiShop, false); }

}  // namespace tarvo
