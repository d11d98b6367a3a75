#pragma once
// The window's pointer on the picture: pixel positions become world points through the view
// (the letterboxed 9:16 picture). A press on a bar is dropped with its drag and its release; a
// drag that began on the picture goes on over the bars; a mouse resting on a bar hovers nothing.

#include "platform/Input.h"
#include "platform/View.h"

namespace tarvo {

class WindowPointer {
public:
    void down(InputQueue& q, const View& v, Vec2 px);
    void move(InputQueue& q, const View& v, Vec2 px);
    void up(InputQueue& q, const View& v, Vec2 px);
    // The wheel at a pixel position; nothing on a bar.
    void wheel(InputQueue& q, const View& v, Vec2 px, float delta);
    // The pointer left the window.
    void leave(InputQueue& q);

private:
    bool pressed_ = false;  // a press on the picture is under way
    bool onBar_ = false;    // a press on a bar is under way: it and its release are dropped
};

}  // namespace tarvo
