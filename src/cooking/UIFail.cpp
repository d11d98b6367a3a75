/*
 * Lays out the fail dialog and ties its two switches to the saved sound settings. The settings
 * flow both ways: a tap flips the switch and its handler stores the new state, while update()
 * copies the stored state back to the switches. The buttons lead on to the attempt notice or back
 * to the dish screen.
 */
#include "cooking/UIFail.h"

#include "flow/GameContext.h"
#include "platform/DialogCard.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "platform/SoundMgr.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.0f, 6.2f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kPotY = 1.35f;
constexpr float kPotSize = 1.5f;
constexpr float kNoteY = 0.3f;
constexpr float kCaptionX = -1.2f;
constexpr float kSwitchX = 1.2f;
constexpr float kMusicY = -0.45f;
constexpr float kSoundY = -1.15f;
constexpr float kButtonsY = -2.3f;
constexpr float kButtonPitch = 2.6f;
constexpr Vec2 kButtonSize{2.2f, 0.8f};
}  // namespace

UIFail::UIFail(GameContext& ctx) : Screen("uiFail", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream, .dim = DialogCard::kDimResult});
    Panel& card = dialog.card();
    dialog.ribbon("Out of time", Theme::inkSoft);
    addImage(card, "pot", "emoji:🥘", {0, kPotY}, {kPotSize, kPotSize});
    addLabel(card, "note", "The food went cold. Try again?", {0, kNoteY}, TextSize::body, Theme::inkSoft);
    addLabel(card, "musicCaption", "Music", {kCaptionX, kMusicY}, TextSize::medium);
    toggleMusic = &card.make<Toggle>("music", true);
    toggleMusic->setPosition({kSwitchX, kMusicY});
    toggleMusic->onChange = [this](bool) { onBtnClickMusic(); };
    addLabel(card, "soundCaption", "Sound", {kCaptionX, kSoundY}, TextSize::medium);
    toggleSound = &card.make<Toggle>("sound", true);
    toggleSound->setPosition({kSwitchX, kSoundY});
    toggleSound->onChange = [this](bool) { onBtnClickEffect(); };
    primaryControl(addButton(card, "retry", "Retry", rowAt(0, 2, kButtonPitch, {0, kButtonsY}), kButtonSize, ButtonStyle::Primary,
              [this] { onBtnClickRetry(); }));
    backControl(addButton(card, "menu", "Dish", rowAt(1, 2, kButtonPitch, {0, kButtonsY}), kButtonSize,
                          ButtonStyle::Close, [this] { onBtnClickMenu(); }));
}

void UIFail::onShow() { ctx_.sound.play(ctx_.config.audios.fail, 1.f); }

// The stored settings have the last word: a switch whose change was not saved would jump back on
// the next frame, and a setting changed elsewhere shows up here.
void UIFail::update(double) {
    toggleMusic->setOn(PlayerData::data->musicOn);
    toggleSound->setOn(PlayerData::data->effectOn);
}

// Stores the state the switch already has after the tap instead of inverting the saved one, so the
// two cannot drift apart.
void UIFail::onBtnClickMusic() {
    // The toggle has already clicked (Button::clickHook): one sound per tap.
    ctx_.progress.setMusicOn(toggleMusic->isOn());
}

void UIFail::onBtnClickEffect() {
    // Relies, like the music handler, on the switch having changed before onChange is called.
    ctx_.progress.setEffectOn(toggleSound->isOn());
}

void UIFail::onBtnClickRetry() { ctx_.ui.pushUi(ctx_.ui.uiNotice, false); }

void UIFail::onBtnClickMenu() { ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus); }

}  // namespace tarvo
