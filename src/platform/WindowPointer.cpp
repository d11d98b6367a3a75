/*
 * Filters the window's pointer events with two flags, of which at most one is set, and queues the
 * rest in world coordinates; down() sets a flag and up() clears it.
 */
#include "platform/WindowPointer.h"

namespace tarvo {

void WindowPointer::down(InputQueue& q, const View& v, Vec2 px) {
    if (pressed_ || onBar_) return;  // one press at a time
    if (!v.inPicture(px)) {
        onBar_ = true;
        return;
    }
    pressed_ = true;
    q.pointerDown(v.screenToWorld(px));
}

void WindowPointer::move(InputQueue& q, const View& v, Vec2 px) {
    if (onBar_) return;
    if (pressed_ || v.inPicture(px)) {
        q.pointerMove(v.screenToWorld(px));
    } else {
        q.pointerLeave();
    }
}

void WindowPointer::up(InputQueue& q, const View& v, Vec2 px) {
    if (onBar_) {
        onBar_ = false;
        return;
    }
    if (!pressed_) return;
    pressed_ = false;
    q.pointerUp(v.screenToWorld(px));
}

void WindowPointer::wheel(InputQueue& q, const View& v, Vec2 px, float delta) {
    if (v.inPicture(px) && delta != 0) q.wheel(v.screenToWorld(px), delta);
}

void WindowPointer::leave(InputQueue& q) {
    // During a press the leave is held back, so the drag lasts until up().
    if (!pressed_) q.pointerLeave();
}

}  // namespace tarvo
