#pragma once
// The screen stack: owns the screens of a table of fields and decides which are visible. One
// base screen at a time (switchMainUi) and a stack of pop-ups over it (pushUi / popUi); overlays
// are shown and hidden through showOverlay. All operations are safe to call from inside a
// screen's own handler or routine (a pop-up may pop itself).
//
// It knows no screen by name: a subclass declares its table as ScreenField members, which
// register themselves in declared order:
//   class Screens : public ScreenStack {
//   public:
//       ScreenField uiStart{table_, "uiStart", Kind::Base};
//       ScreenField uiHelp{table_, "uiHelp", Kind::Popup};
//   };
// Screens are built into their fields with build<T>(field, args...); start() then checks that
// every field holds one and shows the first screen. Screens reach each other through the fields (pushUi(uiHelp, true)) and,
// where they need a screen's own operations, through typed access: get<T>() is the built screen
// of that class (or of an interface a screen implements), or null while none is built.

#include "platform/Screen.h"
#include "platform/ScreenField.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo {

class ScreenStack : public Node {
protected:
    // Filled by the ScreenField members' constructors, so it comes first.
    std::vector<ScreenField*> table_;

public:
    using Kind = Screen::Kind;

    // The base screens, the start screen first; filled by start().
    std::vector<Screen*> allMainUi;
    // The pop-ups shown, the top last.
    std::vector<Screen*> uiStack;
    // Called with each new base screen (after it shows, before its Reset::reset).
    std::function<void(Screen*)> onSwitch;

    explicit ScreenStack(std::string name = "ui");
    ~ScreenStack() override;

    // Builds a T from `args` into `field` (and the scene); the field's old screen is removed.
    // The screen's own name and kind must be the field's.
    template <class T, class... Args>
    T& build(ScreenField& field, Args&&... args) {
        return *install(field, std::make_unique<T>(std::forward<Args>(args)...));
    }
    // The same with a screen made elsewhere (tests put stand-ins into fields this way).
    template <class T>
    T* install(ScreenField& field, std::unique_ptr<T> screen) {
        T* raw = screen.get();
        installScreen(field, std::move(screen));
        return raw;
    }
    // The built screen that is a T (a screen class or an interface a screen implements), or null
    // while none is built. The first in table order when several are.
    template <class T>
    T* get() const {
        for (const ScreenField* f : table_)
            if (isBuilt(f->screen_))
                if (auto* t = dynamic_cast<T*>(f->screen_)) return t;
        return nullptr;
    }
    // Runs the start steps: allMainUi is `first`, then the other base screens in table order;
    // every pop-up and overlay is hidden as if it had been on the stack; `first` becomes the
    // shown base screen. Every field must hold a screen by now: an empty one is a bug (asserted)
    // and logged by name.
    void start(ScreenField& first);

    void switchMainUi(Screen* screen);
    void pushUi(Screen* screen, bool disableParent);
    // Pops the top entry of the stack.
    void popUi();
    // Removes the topmost entry of `screen` wherever it stands in the stack: a pop-up's close
    // handler calls popUi(this), so a message pushed over it (or anything else above it) is
    // left alone. The screen hides once it has no entry left; when the entry was the top one,
    // the entry beneath shows again as with popUi(). No entry: nothing happens.
    void popUi(Screen* screen);
    void clearUi();
    // Shows or hides an overlay; a field that holds no built screen stays as it is.
    void showOverlay(Screen* overlay, bool visible);

    // Offers a key to the screen on top: the topmost shown pop-up that takes input (a toast
    // takes none), else the base screen. True when its bound control took it (Screen::pressKey).
    bool pressKey(const InputEvent& e);
    // The screen a key goes to (see pressKey), or null.
    Screen* keyScreen() const;

    // The base screen (the visible screen of allMainUi), or null.
    Screen* baseScreen() const;
    // The field name of a screen ("uiMain"), or "" when it is none of them.
    std::string fieldName(const Screen* s) const;
    // Every screen field in declared order, by name.
    std::vector<std::pair<std::string, Screen*>> fields() const;
    const std::vector<ScreenField*>& table() const { return table_; }
    Screen* field(std::string_view name) const;

private:
    void installScreen(ScreenField& field, std::unique_ptr<Screen> screen);
    // Keeps the toasts (screens that take no input, like a message pop-up) drawn above the rest.
    void raiseToasts();
    // A screen leaves the stack: hidden, its keyboard focus forgotten.
    static void close(Screen& screen);
    Node* baseLayer_;
    Node* popupLayer_;
};

}  // namespace tarvo
