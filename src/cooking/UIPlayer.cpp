#include "cooking/UIPlayer.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

#include <algorithm>

namespace tarvo {

UIPlayer::UIPlayer() : Screen("uiPlayer", Kind::Popup) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0.3f}, {6.0f, 5.8f}, Theme::cream);
    card.border = Theme::wood;
    addLabel(card, "title", "Chef", {0, 2.4f}, 0.42f).bold = true;
    activePart = &card.make<Node>("activePart");
    addLabel(*activePart, "garland", "❄  ✦  ❄", {0, 1.95f}, 0.24f, Theme::leafDark);
    activePart->hide();
    playName = &addLabel(card, "playName", "", {0, 1.55f}, 0.34f, Theme::tomatoDark);
    NowIcon = &addImage(card, "NowIcon", "", {-1.5f, 0.45f}, {1.2f, 1.2f});
    NowText = &addLabel(card, "NowText", "", {-1.5f, -0.35f}, 0.26f);
    addLabel(card, "arrow", "→", {0, 0.45f}, 0.5f, Theme::inkSoft);
    NextIcon = &addImage(card, "NextIcon", "", {1.5f, 0.45f}, {1.2f, 1.2f});
    NextText = &addLabel(card, "NextText", "", {1.5f, -0.35f}, 0.26f);
    addImage(card, "star", "ui.star.on", {-0.8f, -0.95f}, {0.45f, 0.45f});
    StartText = &addLabel(card, "StartText", "", {0.2f, -0.95f}, 0.3f);
    addLabel(card, "scoreCaption", "Total score", {-0.8f, -1.55f}, 0.24f, Theme::inkSoft);
    score = &addLabel(card, "score", "0", {0.9f, -1.55f}, 0.3f);
    score->bold = true;
    addButton(card, "update", "Rename", {-1.3f, -2.3f}, {2.2f, 0.7f}, [this] { onBtnClickUpdate(); }, Theme::wood);
    addButton(card, "close", "Close", {1.3f, -2.3f}, {2.2f, 0.7f}, [this] { onBtnClickColse(); }, Theme::inkSoft);
}

void UIPlayer::onShow() { activePart->setVisible(!Config::ins->campaignEnd); }

void UIPlayer::update(double) {
    const auto& levels = Config::ins->playerLevels;
    const auto& d = *PlayerData::data;
    if (levels.empty()) return;
    int now = std::clamp(d.playerLevel - 1, 0, int(levels.size()) - 1);
    bool top = now + 1 >= int(levels.size());
    const auto& next = levels[top ? now : now + 1];
    NowIcon->picture = levels[now].icon;
    NowText->text = levels[now].name;
    NextIcon->picture = next.icon;
    NextText->text = next.name;
    StartText->text = std::to_string(d.starNum) + "/" + std::to_string(top ? d.starNum : next.starNeed);
    playName->text = d.name.value_or("");
    score->text = std::to_string(d.score);
}

void UIPlayer::onBtnClickColse() { UIMgr::ins->popUi(); }

void UIPlayer::onBtnClickUpdate() { UIMgr::ins->pushUi(UIMgr::ins->uiName, true); }

}  // namespace tarvo
