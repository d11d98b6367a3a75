#include "platform/UIError.h"

#include "platform/UIMgr.h"

namespace tarvo {

UIError::UIError() : Screen("uiError", Kind::Popup) {
    // A toast: the screens beneath stay usable while it shows.
    setBlocksInput(false);
    constexpr Vec2 kToastSize{6.2f, 1.0f};
    constexpr float kToastY = 0.6f;  // a little above the view's centre
    constexpr float kTextSpace = 0.2f;  // the text stays this far from the toast's ends
    Panel& card = addPanel(*this, "card", {0, kToastY}, kToastSize, Theme::ink.withAlpha(235));
    card.radius = kToastSize.y * 0.45f;
    error = &addLabel(card, "error", "", {0, 0}, TextSize::label, Theme::cream);
    error->setSize({kToastSize.x - kTextSpace, kToastSize.y / 2});
}

void UIError::onShow() { startRoutine(closeLater()); }

void UIError::update(double) { error->text = errorText; }

Routine UIError::closeLater() {
    co_await waitSeconds(kShowSeconds);
    // Closes whatever is on top now: the message itself unless something was pushed above it.
    if (UIMgr::ins) UIMgr::ins->popUi();
}

}  // namespace tarvo
