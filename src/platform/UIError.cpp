#include "platform/UIError.h"

#include "platform/UIMgr.h"

namespace tarvo {

UIError::UIError() : Screen("uiError", Kind::Popup) {
    // A toast: the screens beneath stay usable while it shows.
    setBlocksInput(false);
    Panel& card = addPanel(*this, "card", {0, 0.6f}, {6.2f, 1.0f}, Theme::ink.withAlpha(235));
    card.radius = 0.45f;
    error = &addLabel(card, "error", "", {0, 0}, 0.3f, Theme::cream);
    error->setSize({6.0f, 0.5f});
}

void UIError::onShow() { startRoutine(closeLater()); }

void UIError::update(double) { error->text = errorText; }

Routine UIError::closeLater() {
    co_await waitSeconds(kShowSeconds);
    // Closes whatever is on top now: the message itself unless something was pushed above it.
    if (UIMgr::ins) UIMgr::ins->popUi();
}

}  // namespace tarvo
