#pragma once
// Input as plain queued events. Backends (the SDL window, a script, a test) push events; the
// frame loop hands them to the scene one pointer transition per frame, so a press and a release
// queued together are still seen on two different frames by code that polls the pointer.

#include "platform/Geometry.h"

#include <deque>
#include <string>

namespace tarvo {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Back, Text, Submit, Pause, Resume };
    Type type = Type::PointerMove;
    Vec2 pos;          // world units, for pointer events
    std::string text;  // UTF-8, for Text
};

// The primary pointer as code that polls it sees it during one frame (the game controller's
// drag loop): pressed this frame, held, released this frame, and its world position.
struct PointerState {
    bool down = false;      // went down this frame
    bool held = false;      // is down now
    bool up = false;        // went up this frame
    Vec2 pos;               // world position
    Vec2 pressPos;          // where the current or last press began
};

class InputQueue {
public:
    void push(InputEvent e) { events_.push_back(std::move(e)); }
    void pointerDown(Vec2 p) { push({InputEvent::Type::PointerDown, p, {}}); }
    void pointerMove(Vec2 p) { push({InputEvent::Type::PointerMove, p, {}}); }
    void pointerUp(Vec2 p) { push({InputEvent::Type::PointerUp, p, {}}); }
    void back() { push({InputEvent::Type::Back, {}, {}}); }
    void text(std::string t) { push({InputEvent::Type::Text, {}, std::move(t)}); }
    bool empty() const { return events_.empty(); }
    size_t size() const { return events_.size(); }
    // Takes the events of one frame: everything up to and including the first press or release.
    std::deque<InputEvent> takeFrame();

private:
    std::deque<InputEvent> events_;
};

}  // namespace tarvo
