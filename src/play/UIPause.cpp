#include "play/UIPause.h"

#include "platform/DialogCard.h"
#include "play/HrdBlockGame.h"
#include "play/LevelStart.h"
#include "play/PlayScreens.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "platform/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.6f, 7.4f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kTitleSize = 0.5f;  // the pause card's title is larger than a question's
constexpr float kTitleInset = 0.7f;
constexpr float kTipsY = 2.3f;
constexpr float kContinueY = 1.35f;
constexpr float kRetryY = 0.4f;
constexpr float kSideY = -0.55f;
constexpr float kSidePitch = 1.9f;
constexpr Vec2 kSideSize{1.7f, 0.8f};
constexpr float kSwitchesY = -1.5f;
constexpr float kSwitchPitch = 0.72f;
constexpr float kSwitchCaptionX = -0.9f;
constexpr float kSwitchX = 1.3f;
constexpr Vec2 kSwitchSize{1.1f, 0.55f};
constexpr float kTreeSize = 0.7f;
}  // namespace

UIPause::UIPause() : Screen("uiPause", Kind::Popup) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .border = DialogCard::kBorderThick});
    Panel& card = dialog.card();
    dialog.title("Paused", kTitleSize, kTitleInset);
    txtTipNum = &dialog.tipCount(kTipsY, "tipIcon");
    addButton(card, "continue", "Continue", {0, kContinueY}, ButtonSize::wide, ButtonStyle::Primary,
              [this] { onBtnClickContinue(); });
    addButton(card, "retry", "Retry", {0, kRetryY}, ButtonSize::wide, ButtonStyle::Offer, [this] { onBtnClickReset(); });
    addButton(card, "menu", "Menus", rowAt(0, 2, kSidePitch, {0, kSideY}), kSideSize, ButtonStyle::Secondary,
              [this] { onBtnClickMenu(); });
    addButton(card, "shop", "Shop", rowAt(1, 2, kSidePitch, {0, kSideY}), kSideSize, ButtonStyle::Accent,
              [this] { onBtnClickShop(); });
    const char* names[3] = {"music", "sound", "shake"};
    const char* captions[3] = {"Music", "Sound", "Vibration"};
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        float y = kSwitchesY - kSwitchPitch * float(i);
        addLabel(card, std::string(names[i]) + "Label", captions[i], {kSwitchCaptionX, y}, TextSize::label).align =
            Align::Left;
        toggles[i] = &card.make<Toggle>(names[i], true, kSwitchSize);
        toggles[i]->setPosition({kSwitchX, y});
    }
    toggleMusic = toggles[0];
    toggleSound = toggles[1];
    toggleShake = toggles[2];
    toggleMusic->onChange = [this](bool) { onBtnClickMusic(); };
    toggleSound->onChange = [this](bool) { onBtnClickEffect(); };
    toggleShake->onChange = [this](bool) { onBtnCLickShake(); };
    activePart = &dialog.tree(kTreeSize);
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
    if (UIMgr::ins) UIMgr::ins->popUi(this);
}

void UIPause::onBtnClickReset() {
    if (!UIMgr::ins) return;
    UIMgr::ins->popUi(this);
    if (Progress::ins) Progress::ins->resetSteps();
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
        if (Progress::ins) Progress::ins->restoreSelectionAfterCampaign();
        UIMgr::ins->switchMainUi(UIMgr::ins->uiMain);
        UIMgr::ins->pushUi(UIMgr::ins->uiActive, true);
        return;
    }
    UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus);
}

void UIPause::onBtnClickMusic() {
    if (Progress::ins) Progress::ins->setMusicOn(toggleMusic->isOn());
}
void UIPause::onBtnClickEffect() {
    if (Progress::ins) Progress::ins->setEffectOn(toggleSound->isOn());
}
void UIPause::onBtnCLickShake() {
    if (Progress::ins) Progress::ins->setShakeOn(toggleShake->isOn());
}

void UIPause::onBtnClickShop() {
    if (UIMgr::ins) UIMgr::ins->pushUi(UIMgr::ins->uiShop, true);
}

}  // namespace tarvo
