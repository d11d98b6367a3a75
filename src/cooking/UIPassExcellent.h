#pragma once
// The excellent pass screen: shown instead of the pass screen when a level is passed with three
// stars while its dish's tip gift waits (HrdBlockGame::showFinish), so each dish's gift (3 to 9
// tips, once) is met in normal play. Again goes through the attempt notice as on the pass screen.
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
