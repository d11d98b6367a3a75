#pragma once
// Input as plain queued events. Backends (the SDL window, a script, a test) push events; the
// frame loop hands them to the scene one pointer transition per frame, so a press and a release
// queued together are still seen on two different frames by code that polls the pointer.
//
// Keys are named as SDL names them ("Escape", "Return", "Tab", "Left", "Z", "F11", "Space"),
// with the modifiers held; `parseKey` reads the names scripts use ("ctrl+z", "shift+tab").

#include "platform/Geometry.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// Modifier bits of a key event.
enum KeyMod : unsigned { kModNone = 0, kModCtrl = 1, kModShift = 2, kModAlt = 4 };

struct InputEvent {
    enum class Type {
        PointerDown, PointerMove, PointerUp,
        PointerLeave,  // the pointer left the picture (or the window): nothing is hovered
        Back, Text, Submit, Pause, Resume,
        Key,    // a key went down: text is its name, mods its modifiers
        Wheel,  // the wheel turned at pos: delta notches, positive away from the player (up)
    };
    Type type = Type::PointerMove;
    Vec2 pos;          // world units, for pointer and wheel events
    std::string text;  // UTF-8, for Text; the key's name for Key
    unsigned mods = kModNone;
    float delta = 0;
    bool repeat = false;  // a key held down, repeating

    bool isKey(std::string_view name, unsigned withMods = kModNone) const {
        return type == Type::Key && text == name && mods == withMods;
    }
};

// A key by name with optional modifiers, "+"-separated and in any case: "escape", "ctrl+z",
// "ctrl+shift+z", "f11", "alt+return". The name becomes SDL's own ("Z", "Escape"); empty when
// SDL knows no such key or a modifier is unknown.
std::optional<InputEvent> parseKey(std::string_view chord);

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
    void pointerLeave() { push({InputEvent::Type::PointerLeave, {}, {}}); }
    void back() { push({InputEvent::Type::Back, {}, {}}); }
    void text(std::string t) { push({InputEvent::Type::Text, {}, std::move(t)}); }
    void key(std::string name, unsigned mods = kModNone, bool repeat = false) {
        InputEvent e{InputEvent::Type::Key, {}, std::move(name), mods};
        e.repeat = repeat;
        push(std::move(e));
    }
    void wheel(Vec2 at, float delta) {
        InputEvent e{InputEvent::Type::Wheel, at, {}};
        e.delta = delta;
        push(std::move(e));
    }
    bool empty() const { return events_.empty(); }
    size_t size() const { return events_.size(); }
    // Takes the events of one frame: everything up to and including the first press or release.
    std::deque<InputEvent> takeFrame();

private:
    std::deque<InputEvent> events_;
};

}  // namespace tarvo
