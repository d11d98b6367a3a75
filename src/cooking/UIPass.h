#pragma once
// The level pass screen: the stars of the run, the moves against the level's best, and the ways
// on: back to the dish, replay (through the attempt notice), the next level, the shop.
// Script names: uiPass/card/menu, /reset, /continue, /shop, /textMove, /txtTipNum, /star<i>.

#include "play/PlayScreens.h"
#include "platform/Screen.h"

#include <vector>

namespace tarvo {

struct GameContext;

class UIPass final : public Screen, public LevelPassScreen {
public:
    explicit UIPass(GameContext& ctx);
    Label* txtTipNum;
    Label* textMove;
    std::vector<Image*> objStars;
    Node* activePart;

    void init(const PassedRun& run) override;
    // The step allowance text: "(-n)" for n = received growth achievements / 5 when n > 0.
    std::string allowanceText() const;
    void onBtnClickMenu();
    void onBtnClickReset();
    void onBtnClickContinue();
    void onBtnClickShop();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    Routine popStars(int star);
    int shownStars_ = 0;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
