#pragma once
// The second pass screen: like the pass screen, with a one-time tip gift per dish (3 to 9 tips).
// Script names: uiPassExcellent/card/gift, /menu, /reset, /continue, /tipReward/num.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class Random;

class UIPassExcellent final : public Screen {
public:
    explicit UIPassExcellent(GameContext& ctx);
    Button* giftButton;
    Node* tipReward;
    Node* activePart;

    void onBtnClickMenu();
    void onBtnClickReset();
    void onBtnClickContinue();
    void onBtnClickGift();

protected:
    void update(double dt) override;

private:
    Routine showReward();
    Random& random_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
