#pragma once
// The quit confirmation: "Quit the game?" with Quit (the game ends, the record is saved on the
// way out) and Stay (the pop-up closes). The back key has its own watcher (ExitGame); nothing in
// the game opens this pop-up today, scripts may.
// Script names: uiQuit/card/quit, uiQuit/card/stay.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UIQuit final : public Screen {
public:
    explicit UIQuit(GameContext& ctx);
    void onBtnClickQuit();
    void onBtnClickStay();

private:
    GameContext& ctx_;
};

}  // namespace tarvo
