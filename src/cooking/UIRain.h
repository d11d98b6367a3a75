#pragma once
// The rain dialog: a rewarded video brings rain over the dish screen, which raises the
// freshness of every passed menu item of the shown dish to 100.
// Script names: uiRain/card/watch, /close.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UICountryMenu;

class UIRain final : public Screen {
public:
    UIRain(GameContext& ctx, UICountryMenu& menu);
    Node* activePart;
    UICountryMenu& uICountryMenu;

    void addFresh();
    void onBtnClickClose();

protected:
    void update(double dt) override;

private:
    Image* cloud_;
    double t_ = 0;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
