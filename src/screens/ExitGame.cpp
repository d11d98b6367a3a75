/*
 * Quits the app on a second back press made while the notice from the first is still fading. The
 * key handler only sets a flag, and update acts on it in the next frame; startFadingTimep links
 * the two presses, being 0 when idle and the fade's start time otherwise.
 */
#include "screens/ExitGame.h"

#include "flow/GameContext.h"
#include "platform/Engine.h"

#include <algorithm>

namespace tarvo {

ExitGame::ExitGame(GameContext& ctx) : Node("exitGame"), ctx_(ctx) {
    Show = &make<Label>("notice", "", 0.3f, Theme::cream);
    // Mid-view, where no screen keeps a line of text: the bottom rows hold tallies and buttons.
    Show->setPosition({0, -0.1f});
    originalColor = Show->color;
    transparentColor = originalColor.withAlpha(0);
    Show->text = "Press again to quit the game";
    Show->color = transparentColor;
}

void ExitGame::hook() {
    if (hooked_) return;
    hooked_ = true;
    auto previous = ctx_.engine.onBack;
    // The engine keeps this handler, so it holds a Ref and checks it before use, in case the node
    // is gone. The earlier handler still runs afterwards.
    Node::Ref self(this);
    ctx_.engine.onBack = [previous, self] {
        if (auto* w = static_cast<ExitGame*>(self.get())) w->backPressed();
        if (previous) previous();
    };
}

void ExitGame::update(double dt) {
    (void)dt;
    hook();
    double now = ctx_.engine.time();
    if (backDown_) {
        backDown_ = false;
        if (startFadingTimep != 0) {
            ctx_.engine.quit();
            return;
        }
        Show->color = originalColor;
        // The time since start is above 0 from the first frame on; keep 0 meaning "idle".
        startFadingTimep = std::max(now, 1e-6);
        fading = true;
    }
    if (fading) {
        float t = std::clamp(float((now - startFadingTimep) * fadingSpeed), 0.f, 1.f);
        Show->color = originalColor.mix(transparentColor, t);
        // Alpha below 2 counts as gone; clearing the start time here makes the next press a first
        // one again.
        if (Show->color.a < 2) {
            Show->color = transparentColor;
            fading = false;
            startFadingTimep = 0;
        }
    }
}

void ExitGame::draw(Canvas& c) const {
    if (Show->color.a == 0) return;
    float w = c.textWidth(Show->text, Show->fontSize) + 0.6f;
    c.fillRoundRect({Show->position(), {w, 0.6f}}, 0.3f, Theme::ink.withAlpha(uint8_t(Show->color.a * 0.85f)));
}

}  // namespace tarvo
