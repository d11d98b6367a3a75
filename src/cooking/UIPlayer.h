#pragma once
// The player panel: the current and the next player level with the stars needed, the name and
// the total score. At the highest level the next level shows the current one and the star need
// is the player's own total.
// Script names: uiPlayer/card/NowText, /NextText, /StartText, /playName, /score, /close, /update.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UIPlayer final : public Screen {
public:
    explicit UIPlayer(GameContext& ctx);
    Image* NowIcon;
    Image* NextIcon;
    Label* NowText;
    Label* NextText;
    Label* StartText;
    Label* playName;
    Label* score;
    Node* activePart;

    void onBtnClickColse();
    void onBtnClickUpdate();

protected:
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
