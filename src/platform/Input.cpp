/*
 * Cuts the input queue into one batch per frame and turns written key chords into key events. What
 * takeFrame() does not take stays queued in order for the next call.
 */
#include "platform/Input.h"

#include <SDL.h>

#include <cctype>

namespace tarvo {

// A queue of move, press, release gives {move, press} on the first call and {release} on the
// second.
std::deque<InputEvent> InputQueue::takeFrame() {
    std::deque<InputEvent> out;
    while (!events_.empty()) {
        InputEvent e = std::move(events_.front());
        events_.pop_front();
        bool transition = e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerUp;
        out.push_back(std::move(e));
        if (transition) break;
    }
    return out;
}

std::optional<InputEvent> parseKey(std::string_view chord) {
    unsigned mods = kModNone;
    // A lone "+" is the plus key; "ctrl++" is Ctrl with it.
    while (chord.size() > 1) {
        size_t plus = chord.find('+');
        if (plus == std::string_view::npos || plus == 0) break;
        std::string mod;
        for (char c : chord.substr(0, plus)) mod += char(std::tolower(static_cast<unsigned char>(c)));
        if (mod == "ctrl" || mod == "control")
            mods |= kModCtrl;
        else if (mod == "shift")
            mods |= kModShift;
        else if (mod == "alt")
            mods |= kModAlt;
        else
            return std::nullopt;
        // "ctrl+shift+z" shrinks to "shift+z", then to "z"; "ctrl+" shrinks to nothing and is
        // refused below.
        chord.remove_prefix(plus + 1);
    }
    if (chord.empty()) return std::nullopt;
    SDL_Keycode code = SDL_GetKeyFromName(std::string(chord).c_str());
    if (code == SDLK_UNKNOWN) return std::nullopt;
    // The event stores SDL's own spelling, because isKey() compares names exactly: "escape" would
    // not match "Escape".
    InputEvent e{InputEvent::Type::Key, {}, SDL_GetKeyName(code), mods};
    return e;
}

}  // namespace tarvo
