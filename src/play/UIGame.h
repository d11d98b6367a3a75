#pragma once
// The game screen (UIMgr::uiGame): the board of the game controller and the HUD over it. The HUD
// shows the step counter against the best count, the stars already earned, the level label, the
// dish item, the hint and prop stocks, and carries pause, hint, undo, redo, previous and next
// level, and the four power-ups.
//
// Script paths: uiGame/pause, uiGame/tip, uiGame/stepBack, uiGame/stepNext, uiGame/levelBack,
// uiGame/levelNext, uiGame/prop0 .. uiGame/prop3 (sugar, salt, water, ice); labels
// uiGame/steps<country>/text (steps "cur/best"), uiGame/level, uiGame/tipNum, uiGame/num0..3.

#include "platform/Screen.h"

#include <array>
#include <vector>

namespace tarvo {

struct GameContext;

class HrdBlockGame;

class UIGame final : public Screen, public Reset {
public:
    explicit UIGame(GameContext& ctx);

    HrdBlockGame* game = nullptr;
    std::array<Image*, 3> objStars{};
    std::array<Label*, 3> textSteps{};
    std::array<Panel*, 3> steps{};
    Label* textLevel = nullptr;
    Label* textTipNum = nullptr;
    Image* headFoodItem = nullptr;
    Button* btnNextLevel = nullptr;
    Button* btnPrevLevel = nullptr;
    std::array<Image*, 2> countriesObj{};
    std::array<Image*, 4> propNumBgs{};
    std::array<std::string, 2> propNumBg{"play.count.have", "play.count.none"};
    std::array<Label*, 4> propNums{};
    std::array<Button*, 4> propControls{};
    Node* activePart = nullptr;

    void reset() override;

    void onBtnClickPause();
    void onBtnClickTip();
    void onBtnClickStepBack();
    void onBtnClickStepNext();
    void onBtnClickLevelBack();
    void onBtnClickLevelNext();

protected:
    void onShow() override;
    void onHide() override;
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
