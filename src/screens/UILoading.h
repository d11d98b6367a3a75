#pragma once
// The waiting indicator shown while a server call runs: a small turning spinner over the screen
// that takes the taps meant for what lies beneath, so nothing is sent twice.
// Script names: uiLoading/spinner, uiLoading/text.

#include "platform/Screen.h"

namespace tarvo {

class UILoading final : public Screen {
public:
    UILoading();
    Node* spinner;

protected:
    void update(double dt) override;
};

}  // namespace tarvo
