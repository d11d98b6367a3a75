#include "cooking/UIFail.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/SoundMgr.h"
#include "platform/UIMgr.h"

namespace tarvo {

UIFail::UIFail() : Screen("uiFail", Kind::Popup) {
    addBackdrop(140);
    Panel& card = addPanel(*this, "card", {0, 0.3f}, {6.0f, 6.2f}, Theme::cream);
    card.border = Theme::wood;
    Panel& ribbon = addPanel(card, "ribbon", {0, 2.7f}, {4.8f, 1.0f}, Theme::inkSoft);
    ribbon.radius = 0.2f;
    addLabel(ribbon, "title", "Out of time", {0, 0}, 0.44f, Theme::cream).bold = true;
    addImage(card, "pot", "emoji:🥘", {0, 1.35f}, {1.5f, 1.5f});
    addLabel(card, "note", "The food went cold. Try again?", {0, 0.3f}, 0.26f, Theme::inkSoft);
    addLabel(card, "musicCaption", "Music", {-1.2f, -0.45f}, 0.28f);
    toggleMusic = &card.make<Toggle>("music", true);
    toggleMusic->setPosition({1.2f, -0.45f});
    toggleMusic->onChange = [this](bool) { onBtnClickMusic(); };
    addLabel(card, "soundCaption", "Sound", {-1.2f, -1.15f}, 0.28f);
    toggleSound = &card.make<Toggle>("sound", true);
    toggleSound->setPosition({1.2f, -1.15f});
    toggleSound->onChange = [this](bool) { onBtnClickEffect(); };
    addButton(card, "retry", "Retry", {-1.3f, -2.3f}, {2.2f, 0.8f}, [this] { onBtnClickRetry(); }, Theme::leaf);
    addButton(card, "menu", "Dish", {1.3f, -2.3f}, {2.2f, 0.8f}, [this] { onBtnClickMenu(); }, Theme::inkSoft);
}

void UIFail::update(double) {
    toggleMusic->setOn(PlayerData::data->musicOn);
    toggleSound->setOn(PlayerData::data->effectOn);
}

void UIFail::onBtnClickMusic() {
    PlayerData::data->musicOn = toggleMusic->isOn();
    SoundMgr::ins->play(Config::ins->audios.btn, 1);
}

void UIFail::onBtnClickEffect() {
    PlayerData::data->effectOn = toggleSound->isOn();
    SoundMgr::ins->play(Config::ins->audios.btn, 1);
}

void UIFail::onBtnClickRetry() { UIMgr::ins->pushUi(UIMgr::ins->uiNotice, false); }

void UIFail::onBtnClickMenu() { UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus); }

}  // namespace tarvo
