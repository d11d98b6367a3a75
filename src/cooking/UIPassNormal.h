#pragma once
// The plain level pass card: "Level passed" and the way back to the dish. The pass screens the
// game shows are uiPass and uiPassExcellent; this one stays hidden unless a script opens it.
// Script names: uiPassNormal/card/menu.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UIPassNormal final : public Screen {
public:
    explicit UIPassNormal(GameContext& ctx);
    void onBtnClickMenu();

private:
    GameContext& ctx_;
};

}  // namespace tarvo
