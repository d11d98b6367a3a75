#pragma once
// The player-level badge over the dish screen and the play screen; a tap opens the player panel.
// Script names: uiLevel/levelIcon.

#include "platform/Screen.h"

namespace tarvo {

class UILevel final : public Screen {
public:
    UILevel();
    Button* levelIcon;
    void onClickIcon();

protected:
    void update(double dt) override;
};

}  // namespace tarvo
