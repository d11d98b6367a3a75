/*
 * Builds the quit question with two answers and binds them to keys. Both answers take the pop-up
 * off through UIMgr; only Quit goes on to the engine.
 */
#include "screens/UIQuit.h"

#include "platform/DialogCard.h"
#include "platform/Engine.h"
#include "flow/GameContext.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.6f, 3.6f};
constexpr float kTextY = 0.35f;
constexpr float kAnswerY = -0.75f;
constexpr float kAnswerPitch = 2.4f;
}  // namespace

UIQuit::UIQuit(GameContext& ctx) : Screen("uiQuit", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.border = DialogCard::kBorderThick});
    Panel& card = dialog.card();
    dialog.title("Quit the game?", TextSize::large);
    addLabel(card, "text", "Your kitchen keeps everything you cooked.", {0, kTextY}, TextSize::small, Theme::inkSoft);
    // The two buttons are slots 0 and 1 of a row of 2; a third answer means raising that count in
    // both calls.
    Button& quit = addButton(card, "quit", "Quit", rowAt(0, 2, kAnswerPitch, {0, kAnswerY}), ButtonSize::pair,
                             ButtonStyle::Accent, [this] { onBtnClickQuit(); });
    Button& stay = addButton(card, "stay", "Stay", rowAt(1, 2, kAnswerPitch, {0, kAnswerY}), ButtonSize::pair,
                             ButtonStyle::Primary, [this] { onBtnClickStay(); });
    // Escape (the key that opened it) stays; Enter confirms.
    backControl(stay);
    primaryControl(quit);
}

void UIQuit::onBtnClickQuit() {
    // Popped before the engine is told to quit, so the pop-up is no longer on the stack when
    // shutdown begins.
    ctx_.ui.popUi(this);
    ctx_.engine.quit();
}

void UIQuit::onBtnClickStay() { ctx_.ui.popUi(this); }

}  // namespace tarvo
