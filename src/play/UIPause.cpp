/*
 * Builds the pause card and ties its controls to the sound manager, the progress rules and the
 * screen stack. Control changes go out through ctx_, and refresh reads the resulting values back
 * into the widgets when the card is built, when it is shown and on each update. The widgets are
 * therefore only a view, and a change that does not reach its source is overwritten. The
 * constructor already calls refresh, so PlayerData::data must be set before this screen is built.
 */
#include "play/UIPause.h"

#include "platform/Engine.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "platform/SoundMgr.h"
#include "play/HrdBlockGame.h"
#include "play/PlayScreens.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.6f, 8.2f};  // one row more than the sound rows: the text size
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kTitleSize = 0.5f;  // the pause card's title is larger than a question's
constexpr float kTitleInset = 0.7f;
constexpr float kTipsY = 2.7f;
constexpr float kContinueY = 1.75f;
constexpr float kRetryY = 0.8f;
constexpr float kSideY = -0.15f;
// The pitch exceeds the 1.7 width of a side button by 0.2, which is the gap left between Menus and
// Shop; change the two together.
constexpr float kSidePitch = 1.9f;
constexpr Vec2 kSideSize{1.7f, 0.8f};
constexpr float kSwitchesY = -1.1f;
constexpr float kSwitchPitch = 0.72f;
constexpr float kSwitchCaptionX = -1.75f;
constexpr float kSwitchX = 1.85f;
constexpr Vec2 kSwitchSize{1.1f, 0.55f};
constexpr float kVolumeX = 0.1f;  // a volume slider between a sound's caption and its switch
constexpr Vec2 kVolumeSize{1.7f, 0.2f};
constexpr float kTreeSize = 0.7f;
constexpr float kTextSizeY = kSwitchesY - kSwitchPitch * 3;  // below the vibration row
constexpr float kTextSizeX = 1.25f;
constexpr Vec2 kTextSizeButton{2.2f, 0.6f};
// The text sizes a tap steps through, then back to the first.
constexpr std::array<float, 3> kTextScales{1.f, 1.25f, 1.5f};
}  // namespace

UIPause::UIPause(GameContext& ctx) : Screen("uiPause", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .border = DialogCard::kBorderThick});
    Panel& card = dialog.card();
    dialog.title("Paused", kTitleSize, kTitleInset);
    txtTipNum = &dialog.tipCount(kTipsY, "tipIcon");
    Button& resume = addButton(card, "continue", "Continue", {0, kContinueY}, ButtonSize::wide,
                               ButtonStyle::Primary, [this] { onBtnClickContinue(); });
    // Continue is also the back control, so leaving that way takes the same path and resumes the
    // timing.
    backControl(resume);
    primaryControl(resume);
    addButton(card, "retry", "Retry", {0, kRetryY}, ButtonSize::wide, ButtonStyle::Offer, [this] { onBtnClickReset(); });
    addButton(card, "menu", "Menus", rowAt(0, 2, kSidePitch, {0, kSideY}), kSideSize, ButtonStyle::Secondary,
              [this] { onBtnClickMenu(); });
    addButton(card, "shop", "Shop", rowAt(1, 2, kSidePitch, {0, kSideY}), kSideSize, ButtonStyle::Accent,
              [this] { onBtnClickShop(); });
    // The index ties everything together: names, captions and toggles share it, and the
    // assignments to toggleMusic, toggleSound and toggleShake below rely on this order.
    const char* names[3] = {"music", "sound", "shake"};
    const char* captions[3] = {"Music", "Sound", "Vibration"};
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        // Rows 0, 1 and 2 land at -1.1, -1.82 and -2.54. The two volume sliders repeat the heights
        // of rows 0 and 1, and kTextSizeY takes the fourth row at -3.26, so a reordered or added
        // row means moving those as well.
        float y = kSwitchesY - kSwitchPitch * float(i);
        addLabel(card, std::string(names[i]) + "Label", captions[i], {kSwitchCaptionX, y}, TextSize::label).align =
            Align::Left;
        // The initial true is a placeholder; refresh at the end of the constructor sets the stored
        // state.
        toggles[i] = &card.make<Toggle>(names[i], true, kSwitchSize);
        toggles[i]->setPosition({kSwitchX, y});
    }
    toggleMusic = toggles[0];
    toggleSound = toggles[1];
    toggleShake = toggles[2];
    toggleMusic->onChange = [this](bool) { onBtnClickMusic(); };
    toggleSound->onChange = [this](bool) { onBtnClickEffect(); };
    musicVolume = &card.make<Slider>("musicVolume", kVolumeSize, ctx_.sound.musicVolume(), true);
    musicVolume->setPosition({kVolumeX, kSwitchesY});
    // Applied while the slider moves, because the next refresh sets the slider from the sound
    // manager and would otherwise pull it back.
    musicVolume->onChange = [this](float v) { ctx_.sound.setMusicVolume(v); };
    soundVolume = &card.make<Slider>("soundVolume", kVolumeSize, ctx_.sound.effectVolume(), true);
    soundVolume->setPosition({kVolumeX, kSwitchesY - kSwitchPitch});
    soundVolume->onChange = [this](float v) {
        ctx_.sound.setEffectVolume(v);
        ctx_.sound.playClick();  // heard at the new volume while it is chosen
    };
    toggleShake->onChange = [this](bool) { onBtnCLickShake(); };
    addLabel(card, "textSizeLabel", "Text size", {kSwitchCaptionX, kTextSizeY}, TextSize::label).align = Align::Left;
    // The caption starts empty and is filled by refresh, which needs this pointer set.
    btnTextSize = &addButton(card, "textSize", "", {kTextSizeX, kTextSizeY}, kTextSizeButton, ButtonStyle::Secondary,
                             [this] { onBtnClickTextSize(); });
    // Vibration is offered only on a device that has it.
    if (!ctx_.engine.backend().canVibrate()) {
        toggleShake->hide();
        // The caption is found by the name built in the loop, names[2] plus "Label". If that name
        // changes, the lookup finds nothing and the caption stays visible without its switch.
        if (Node* caption = card.find("shakeLabel")) caption->hide();
    }
    activePart = &SeasonalDecoration::of(dialog.tree(kTreeSize), ctx_.config);
    refresh();
}

// The switches and the hint count come from the player record, but the volumes come from the sound
// manager. The percentage is rounded, not cut, so a scale held as slightly under 1.25 still reads
// 125 %.
void UIPause::refresh() {
    auto* d = PlayerData::data;
    txtTipNum->text = "x" + std::to_string(d->tips);
    toggleMusic->setOn(d->musicOn);
    toggleSound->setOn(d->effectOn);
    toggleShake->setOn(d->shakeOn);
    musicVolume->setValue(ctx_.sound.musicVolume());
    soundVolume->setValue(ctx_.sound.effectVolume());
    btnTextSize->caption = std::to_string(int(std::lround(ctx_.engine.textScale() * 100))) + " %";
}

void UIPause::onShow() {
    refresh();
}

// Moving a slider only sets the volume; the commit waits until the card is hidden, so one drag
// does not cause a commit for each step.
void UIPause::onHide() { ctx_.sound.commitVolumes(); }

void UIPause::update(double dt) {
    (void)dt;
    refresh();
}

// Without a running game there is no timing to resume and the card just closes.
void UIPause::onBtnClickContinue() {
    if (auto* g = ctx_.ui.getGame()) g->continueTiming(0);
    ctx_.ui.popUi(this);
}

// The card is popped before the notice is pushed, so the notice does not open on top of it.
// setGaming comes before the push so that the notice is already in that state when it appears.
void UIPause::onBtnClickReset() {
    ctx_.ui.popUi(this);
    ctx_.ui.getGame()->resetSteps();
    Screen* notice = ctx_.ui.uiNotice;
    if (auto* n = ctx_.ui.get<AttemptNotice>()) n->setGaming(true);
    ctx_.ui.pushUi(notice, true);
}

void UIPause::onBtnClickMenu() {
    auto* d = PlayerData::data;
    if (d->active) {
        // The selection is restored before any screen is switched, so the screens opened next find
        // the restored one. uiMain becomes the main screen with uiActive over it, and the return
        // keeps the country menus from replacing them.
        ctx_.progress.restoreSelectionAfterCampaign();
        ctx_.ui.switchMainUi(ctx_.ui.uiMain);
        ctx_.ui.pushUi(ctx_.ui.uiActive, true);
        return;
    }
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
}

void UIPause::onBtnClickMusic() {
    // The handlers ignore the callback's argument and read the switch itself, so they depend on it
    // having changed before onChange fires.
    ctx_.progress.setMusicOn(toggleMusic->isOn());
}
void UIPause::onBtnClickEffect() {
    ctx_.progress.setEffectOn(toggleSound->isOn());
}
void UIPause::onBtnCLickShake() {
    ctx_.progress.setShakeOn(toggleShake->isOn());
}

// The next larger text size, after the largest the first; applied to every screen at once.
void UIPause::onBtnClickTextSize() {
    const float now = ctx_.engine.textScale();
    // The margin of 0.001 keeps a current scale with a small float error from being picked again.
    // From 1 the search finds 1.25, from 1.25 it finds 1.5, and from 1.5 it finds nothing and
    // wraps to 1. A scale between two entries moves up to the next one.
    const auto next = std::find_if(kTextScales.begin(), kTextScales.end(), [now](float s) { return s > now + 1e-3f; });
    ctx_.engine.setTextScale(next == kTextScales.end() ? kTextScales.front() : *next);
    refresh();
}

void UIPause::onBtnClickShop() {
    // The pause card is not popped and the timing is not resumed here; only Continue does both.
    ctx_.ui.pushUi(ctx_.ui.uiShop, true);
}

}  // namespace tarvo
