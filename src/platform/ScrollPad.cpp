/*
 * Turns drag distance and wheel movement into onStep calls of +1 or -1, measuring a drag from an
 * anchor that pointerDown sets and each step moves on.
 */
#include "platform/ScrollPad.h"

#include <cmath>

namespace tarvo {

// A dragStep of zero or less becomes 1, since the loops in pointerDrag would not end with a zero
// step.
ScrollPad::ScrollPad(std::string name, Vec2 size, float dragStep, std::function<void(int)> onStep)
    : Cloneable(std::move(name)), dragStep_(dragStep > 0 ? dragStep : 1.f), onStep_(std::move(onStep)) {
    setSize(size);
}

void ScrollPad::pointerDown(Vec2 world) {
    anchorY_ = world.y;
    dragging_ = true;
}

void ScrollPad::pointerDrag(Vec2 world) {
    if (!dragging_ || !onStep_) return;
    // Up the screen (y grows) carries the rows up: the later ones come into view.
    while (world.y - anchorY_ >= dragStep_) {
        // Moving by one step keeps the remainder: with a step of 0.5, a drag of 1.2 gives two
        // steps and leaves 0.2 toward the next.
        anchorY_ += dragStep_;
        onStep_(+1);
    }
    while (anchorY_ - world.y >= dragStep_) {
        anchorY_ -= dragStep_;
        onStep_(-1);
    }
}

void ScrollPad::pointerUp(Vec2, bool) { dragging_ = false; }

bool ScrollPad::onWheel(Vec2, float delta) {
    if (!onStep_ || delta == 0) return false;
    // Rounded, but at least one: 0.3 gives 1 step, 2.6 gives 3.
    const int notches = std::max(1, int(std::lround(std::fabs(delta))));
    for (int i = 0; i < notches; ++i) onStep_(delta > 0 ? -1 : +1);
    return true;
}

}  // namespace tarvo
