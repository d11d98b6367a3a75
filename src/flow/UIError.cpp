#include "flow/UIError.h"

#include "flow/UIMgr.h"

#include <algorithm>

namespace tarvo {

UIError::UIError(UIMgr& ui) : Screen("uiError", Kind::Popup), ui_(ui) {
    setBlocksInput(false);
    constexpr Vec2 kToastSize{6.2f, 1.0f};
    constexpr float kToastY = 0.6f;  // a little above the view's centre
    constexpr float kTextSpace = 0.2f;  // the text stays this far from the toast's ends
    Panel& card = addPanel(*this, "card", {0, kToastY}, kToastSize, Theme::ink.withAlpha(235));
    card.radius = kToastSize.y * 0.45f;
    error = &addLabel(card, "error", "", {0, 0}, TextSize::label, Theme::cream);
    error->setSize({kToastSize.x - kTextSpace, kToastSize.y / 2});
}

int UIError::entries() const {
    const auto& st = ui_.uiStack;
    return int(std::count(st.begin(), st.end(), this));
}

void UIError::onShow() {
    shown_ = 0;
    entries_ = entries();
    error->text = errorText;
}

void UIError::update(double dt) {
    error->text = errorText;
    int n = entries();
    if (n > entries_) shown_ = 0;  // another message was pushed: its 2 s start now
    entries_ = n;
    shown_ += dt;
    if (shown_ + 1e-9 < kShowSeconds) return;
    while (entries() > 0) ui_.popUi(this);
}

}  // namespace tarvo
