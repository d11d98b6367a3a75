/*
 * Hands queued input out in frame-sized portions and turns written key chords into key events. The
 * queue side drains events_ from the front in the order pushed, so an event is handed over once.
 * The parsing side strips modifiers off the front of a chord, then has keyName settle the spelling
 * of what is left against kKeyNames, so that InputEvent::isKey can compare names exactly. The two
 * sides share no state.
 */
#include "platform/Input.h"

#include <array>
#include <cctype>
#include <string>

namespace tarvo {

// With a move, a press, a release and a move queued, three calls return move and press, then
// release, then the last move. An empty queue gives an empty result.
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

namespace {
// The names SDL gives the keys that type no character (SDL_GetKeyName), in its spelling; a key that
// types one is named by it. Kept here so that headless runs, which never load SDL, name keys alike.
constexpr std::array kKeyNames{
    "Return", "Escape", "Backspace", "Tab", "Space", "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp", "Delete", "End",
    "PageDown", "Right", "Left", "Down", "Up", "Numlock", "Keypad /", "Keypad *", "Keypad -", "Keypad +",
    "Keypad Enter", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8",
    "Keypad 9", "Keypad 0", "Keypad .", "Application", "Power", "Keypad =", "F13", "F14", "F15", "F16", "F17", "F18",
    "F19", "F20", "F21", "F22", "F23", "F24", "Execute", "Help", "Menu", "Select", "Stop", "Again", "Undo", "Cut",
    "Copy", "Paste", "Find", "Mute", "VolumeUp", "VolumeDown", "Keypad ,", "Keypad = (AS400)", "AltErase", "SysReq",
    "Cancel", "Clear", "Prior", "Separator", "Out", "Oper", "Clear / Again", "CrSel", "ExSel", "Keypad 00",
    "Keypad 000", "ThousandsSeparator", "DecimalSeparator", "CurrencyUnit", "CurrencySubUnit", "Keypad (",
    "Keypad )", "Keypad {", "Keypad }", "Keypad Tab", "Keypad Backspace", "Keypad A", "Keypad B", "Keypad C",
    "Keypad D", "Keypad E", "Keypad F", "Keypad XOR", "Keypad ^", "Keypad %", "Keypad <", "Keypad >", "Keypad &",
    "Keypad &&", "Keypad |", "Keypad ||", "Keypad :", "Keypad #", "Keypad Space", "Keypad @", "Keypad !",
    "Keypad MemStore", "Keypad MemRecall", "Keypad MemClear", "Keypad MemAdd", "Keypad MemSubtract",
    "Keypad MemMultiply", "Keypad MemDivide", "Keypad +/-", "Keypad Clear", "Keypad ClearEntry", "Keypad Binary",
    "Keypad Octal", "Keypad Decimal", "Keypad Hexadecimal", "Left Ctrl", "Left Shift", "Left Alt", "Left GUI",
    "Right Ctrl", "Right Shift", "Right Alt", "Right GUI", "ModeSwitch", "AudioNext", "AudioPrev", "AudioStop",
    "AudioPlay", "AudioMute", "MediaSelect", "WWW", "Mail", "Calculator", "Computer", "AC Search", "AC Home",
    "AC Back", "AC Forward", "AC Stop", "AC Refresh", "AC Bookmarks", "BrightnessDown", "BrightnessUp",
    "DisplaySwitch", "KBDIllumToggle", "KBDIllumDown", "KBDIllumUp", "Eject", "Sleep", "App1", "App2", "AudioRewind",
    "AudioFastForward", "SoftLeft", "SoftRight", "Call", "EndCall"
};

// Folds case byte by byte; the casts keep bytes above 0x7F from reaching tolower as negative
// values, which is undefined.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A key's name as SDL spells it: a single character (a letter in capitals), or one of kKeyNames
// in any case; empty for no key.
std::string keyName(std::string_view name) {
    // Needs a non-empty name; parseKey turns an empty chord away first.
    const unsigned char lead = static_cast<unsigned char>(name[0]);
    // The UTF-8 lead byte tells how many bytes the first character takes: 0xC3 gives 2, so a
    // two-byte "é" counts as one character, while "f1" has length 1 but size 2 and goes to the
    // table.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (name.size() == length) return length == 1 ? std::string(1, char(std::toupper(lead))) : std::string(name);
    for (const char* known : kKeyNames)
        if (sameLetters(name, known)) return known;
    return {};
}
}  // namespace

// "Ctrl+Shift+z" passes the loop twice, collecting 1 | 2 = 3, and leaves "z", which becomes "Z".
std::optional<InputEvent> parseKey(std::string_view chord) {
    unsigned mods = kModNone;
    // A lone "+" is the plus key; "ctrl++" is Ctrl with it.
    while (chord.size() > 1) {
        size_t plus = chord.find('+');
        // No plus, or one at the front: what remains is taken whole as the key.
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
        // Drops the modifier with its plus, so "ctrl++" leaves "+" and "ctrl+" leaves nothing,
        // which is refused below.
        chord.remove_prefix(plus + 1);
    }
    if (chord.empty()) return std::nullopt;
    std::string name = keyName(chord);
    if (name.empty()) return std::nullopt;
    return InputEvent{InputEvent::Type::Key, {}, std::move(name), mods};
}

}  // namespace tarvo
