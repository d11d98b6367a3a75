#pragma once
// The exit watcher: lives for the whole run (a child of the screen manager). The first press of
// the back key shows "Press again to quit the game", which fades over about a second; a second
// press while it is still visible quits the app. This is all the back key does: it never closes a
// screen (a pop-up closes only through its own handlers, which keep the countdown and flags right).

#include "platform/Widgets.h"

namespace tarvo {

struct GameContext;

class ExitGame final : public Node {
public:
    explicit ExitGame(GameContext& ctx);
    Label* Show = nullptr;
    float fadingSpeed = 1;
    bool fading = false;
    double startFadingTimep = 0;
    Color originalColor;
    Color transparentColor;

    // The back key went down (the watcher hooks itself to the key on its first frame).
    void backPressed() { backDown_ = true; }

protected:
    void update(double dt) override;
    void draw(Canvas& c) const override;

private:
    void hook();
    bool hooked_ = false;
    bool backDown_ = false;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
