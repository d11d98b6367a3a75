#include "play/UIPause.h"

#include "play/HrdBlockGame.h"
#include "play/LevelStart.h"
#include "play/PlayScreens.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

UIPause::UIPause() : Screen("uiPause", Kind::Popup) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0.3f}, {5.6f, 7.4f});
    card.border = Theme::wood;
    card.borderWidth = 0.08f;
    Label& title = addLabel(card, "title", "Paused", {0, 3.0f}, 0.5f);
    title.bold = true;
    addImage(card, "tipIcon", "emoji:💡", {-0.45f, 2.3f}, {0.5f, 0.5f});
    txtTipNum = &addLabel(card, "tipNum", "x0", {0.25f, 2.3f}, 0.34f);
    addButton(card, "continue", "Continue", {0, 1.35f}, {3.6f, 0.8f}, [this] { onBtnClickContinue(); }, Theme::leaf);
    addButton(card, "retry", "Retry", {0, 0.4f}, {3.6f, 0.8f}, [this] { onBtnClickReset(); }, Theme::butter)
        .textColor = Theme::ink;
    addButton(card, "menu", "Menus", {-0.95f, -0.55f}, {1.7f, 0.8f}, [this] { onBtnClickMenu(); }, Theme::wood);
    addButton(card, "shop", "Shop", {0.95f, -0.55f}, {1.7f, 0.8f}, [this] { onBtnClickShop(); }, Theme::tomato);
    const char* names[3] = {"music", "sound", "shake"};
    const char* captions[3] = {"Music", "Sound", "Vibration"};
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        float y = -1.5f - 0.72f * float(i);
        addLabel(card, std::string(names[i]) + "Label", captions[i], {-0.9f, y}, 0.3f).align = Align::Left;
        toggles[i] = &card.make<Toggle>(names[i], true, Vec2{1.1f, 0.55f});
        toggles[i]->setPosition({1.3f, y});
    }
    toggleMusic = toggles[0];
    toggleSound = toggles[1];
    toggleShake = toggles[2];
    toggleMusic->onChange = [this](bool) { onBtnClickMusic(); };
    toggleSound->onChange = [this](bool) { onBtnClickEffect(); };
    toggleShake->onChange = [this](bool) { onBtnCLickShake(); };
    activePart = &addImage(card, "activePart", "emoji:🎄", {2.3f, 3.3f}, {0.7f, 0.7f});
    activePart->hide();
    refresh();
}

void UIPause::refresh() {
    auto* d = PlayerData::data;
    if (!d) return;
    txtTipNum->text = "x" + std::to_string(d->tips);
    toggleMusic->setOn(d->musicOn);
    toggleSound->setOn(d->effectOn);
    toggleShake->setOn(d->shakeOn);
}

void UIPause::onShow() {
    if (Config::ins && !Config::ins->campaignEnd) activePart->show();
    refresh();
}

void UIPause::update(double dt) {
    (void)dt;
    refresh();
}

void UIPause::onBtnClickContinue() {
    if (auto* g = UIMgr::ins ? UIMgr::ins->getGame() : nullptr) g->continueTiming(0);
    if (UIMgr::ins) UIMgr::ins->popUi();
}

void UIPause::onBtnClickReset() {
    if (!UIMgr::ins) return;
    UIMgr::ins->popUi();
    if (PlayerData::mission) PlayerData::mission->curStep = 0;
    Screen* notice = UIMgr::ins->uiNotice;
    if (!isBuilt(notice)) {
        // No attempt notice yet: the retry plays at once.
        playMissionNow();
        return;
    }
    if (auto* n = UIMgr::ins->get<AttemptNotice>()) n->setGaming(true);
    UIMgr::ins->pushUi(notice, true);
}

void UIPause::onBtnClickMenu() {
    auto* d = PlayerData::data;
    if (!UIMgr::ins || !d) return;
    if (d->active) {
        d->preSelCountry = d->preSelCountryCopy;
        d->preSelMenu = d->preSelMenuCopy;
        d->preSelMenuItem = d->preSelMenuItemCopy;
        if (PlayerData::mission && PlayerData::missionCopy) {
            PlayerData::mission->country = PlayerData::missionCopy->country;
            PlayerData::mission->menu = PlayerData::missionCopy->menu;
            PlayerData::mission->menuItem = PlayerData::missionCopy->menuItem;
        }
        UIMgr::ins->switchMainUi(UIMgr::ins->uiMain);
        UIMgr::ins->pushUi(UIMgr::ins->uiActive, true);
        return;
    }
    UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus);
}

void UIPause::onBtnClickMusic() {
    if (PlayerData::data) PlayerData::data->musicOn = toggleMusic->isOn();
}
void UIPause::onBtnClickEffect() {
    if (PlayerData::data) PlayerData::data->effectOn = toggleSound->isOn();
}
void UIPause::onBtnCLickShake() {
    if (PlayerData::data) PlayerData::data->shakeOn = toggleShake->isOn();
}

void UIPause::onBtnClickShop() {
    if (UIMgr::ins) UIMgr::ins->pushUi(UIMgr::ins->uiShop, true);
}

}  // namespace tarvo
