#pragma once
// The player-level badge over the dish screen and the play screen; a tap opens the player panel.
// Script names: uiLevel/levelIcon.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UILevel final : public Screen {
public:
    explicit UILevel(GameContext& ctx);
    Button* levelIcon;
    void onClickIcon();

protected:
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
