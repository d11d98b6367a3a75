#pragma once
// The waiting indicator shown while a server call runs: a small turning spinner over the screen
// that takes the taps meant for what lies beneath, so nothing is sent twice.
// Script names: uiLoading/spinner, uiLoading/text.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UILoading final : public Screen {
public:
    explicit UILoading(GameContext& ctx);
    Node* spinner;

protected:
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
