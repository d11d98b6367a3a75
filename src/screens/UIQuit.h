#pragma once
// The quit confirmation: "Quit the game?" with Quit (the game ends, the record is saved on the
// way out) and Stay (the pop-up closes). An Escape that no screen takes opens it (the desktop's
// main screen); Escape then stays and Enter quits. The back key keeps its own watcher (ExitGame).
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
