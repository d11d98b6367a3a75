#pragma once
// A screen: a node of the scene tree that a screen stack (platform/ScreenStack.h) shows and hides.
//   onShow()       runs each time the screen becomes visible
//   update(dt)     runs every frame while it is visible (its routines too)
//   onHide()       runs when it is hidden; its routines are already stopped
// Build the widgets in the constructor, wire buttons to onBtnClick... handlers, and keep
// other screens' widgets alone: talk to other screens through the stack and their public operations.

#include "platform/FocusRing.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// The reset handler of a base screen: ScreenStack::switchMainUi calls it each time the screen becomes
// the base screen.
class Reset {
public:
    virtual ~Reset() = default;
    virtual void reset() = 0;
};

class Screen : public Node {
public:
    enum class Kind { Base, Popup, Overlay };

    // fieldName is the screen's field in its stack ("uiMain", "uiError"); it is also its node name,
    // the first element of script paths.
    Screen(std::string fieldName, Kind kind);
    Kind kind() const { return kind_; }
    const std::string& fieldName() const { return name(); }

    // The size of the view in world units (the screen's own box).
    static Vec2 viewSize();

    // --- Keys ---
    // A key that presses one of this screen's buttons exactly as a tap does: the button's enabled
    // state, its click and its handler apply. Chords as parseKey reads them ("escape", "ctrl+z").
    void bindKey(std::string_view chord, Button& control);
    // A key that moves within the screen where no button stands for it (a list's Home and End):
    // taken whenever the screen hears keys. Buttons come first: a key bound both ways presses.
    void bindKey(std::string_view chord, std::function<void()> action);
    // Escape: the screen's own close, back or pause control. A screen that names none has its
    // button named "close" (on the screen or on its card) as its back control, when it has one.
    void backControl(Button& control) { bindKey("escape", control); }
    // Return (and the keypad's Enter): the pop-up's primary button.
    void primaryControl(Button& control);
    // Presses the button bound to the key: true when one is bound and shown (a disabled one takes
    // the key and does nothing, as a tap on it would). Tab, Shift+Tab and the arrows that no
    // binding took move the focus ring over the screen's controls; while the ring shows, Enter
    // and Space press the control it is on before any binding.
    bool pressKey(const InputEvent& e);
    // The shown button a key is bound to (what pressKey presses when no focus ring takes it), or null.
    Button* boundControl(const InputEvent& e) const;
    // A screen whose keys all have meanings of their own (the level's board) has no focus ring.
    void keepKeysToItself() { focusable_ = false; }
    // The focus ring, made at the first key that uses it (null before, and on a screen without).
    const FocusRing* focusRing() const { return ring_; }
    // The screen closed: its focus is forgotten (the stack calls it).
    void forgetFocus();

protected:
    // Widget helpers: each adds the widget under `parent` at `pos` and returns it.
    Panel& addPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color fill = Theme::paper);
    Label& addLabel(Node& parent, std::string name, std::string text, Vec2 pos, float fontSize = 0.32f,
                    Color color = Theme::ink);
    Button& addButton(Node& parent, std::string name, std::string caption, Vec2 pos, Vec2 size,
                      std::function<void()> onClick, Color fill = Theme::tomato);
    // A button with the look of its role (platform/Layout.h).
    Button& addButton(Node& parent, std::string name, std::string caption, Vec2 pos, Vec2 size, ButtonStyle style,
                      std::function<void()> onClick);
    Image& addImage(Node& parent, std::string name, std::string picture, Vec2 pos, Vec2 size);
    // A translucent full-screen backdrop that dims what lies beneath a pop-up. Pop-ups build it
    // with their card through DialogCard (platform/DialogCard.h).
    Panel& addBackdrop(uint8_t alpha = 120);

private:
    struct KeyBinding {
        std::string key;
        unsigned mods;
        Node::Ref control;             // a button to press, or
        std::function<void()> action;  // what the key does itself
    };
    bool runAction(const InputEvent& e) const;
    Button* closeButton() const;

    bool pressFocused(const InputEvent& e);
    bool moveFocus(const InputEvent& e);

    Kind kind_;
    std::vector<KeyBinding> keys_;
    FocusRing* ring_ = nullptr;
    bool focusable_ = true;
};

// Whether a screen field holds a screen.
inline bool isBuilt(const Screen* screen) { return screen != nullptr; }

}  // namespace tarvo
