/*
 * Keeps the screens of a field table in two layers and controls which are visible through two
 * lists: the base screens and the stack of pop-ups. Screens are installed into their fields first;
 * start() then fills the base list from the table and shows the first screen. Switching the base
 * closes everything before showing the new one, while pushing and popping change the stack and
 * show or hide its entries. Key presses follow the same state, searching the stack from the top
 * and then the base screens.
 */
#include "platform/ScreenStack.h"

#include "platform/Log.h"

#include <algorithm>
#include <cassert>

namespace tarvo {

ScreenStack::ScreenStack(std::string name) : Node(std::move(name)) {
    baseLayer_ = &make<Node>("base");
    popupLayer_ = &make<Node>("popups");
}

ScreenStack::~ScreenStack() = default;

void ScreenStack::installScreen(ScreenField& field, std::unique_ptr<Screen> screen) {
    assert(screen && "ScreenStack::install: null screen");
    assert(screen->fieldName() == field.name() && "ScreenStack::install: the screen is named after another field");
    assert(screen->kind() == field.kind() && "ScreenStack::install: the screen is of another kind than its field");
    if (field.screen_) {
        // The base list holds plain pointers, so it is pointed at the new screen before the old
        // one is removed.
        for (Screen*& s : allMainUi)
            if (s == field.screen_) s = screen.get();
        field.screen_->remove();
    }
    Node& layer = screen->kind() == Screen::Kind::Base ? *baseLayer_ : *popupLayer_;
    screen->hide();
    field.screen_ = &layer.add(std::move(screen));
}

void ScreenStack::start(ScreenField& first) {
    for (ScreenField* f : table_)
        if (!f->screen_) {
            Log::error(std::string("ScreenStack::start: no screen was built into ") + f->name());
            assert(!"ScreenStack::start: a field holds no screen");
        }
    assert(first.kind() == Screen::Kind::Base && "ScreenStack::start: the first screen is no base screen");
    allMainUi = {first};
    for (ScreenField* f : table_)
        if (f->kind() == Screen::Kind::Base && f != &first && f->screen_) allMainUi.push_back(*f);
    // Everything but the base screens starts hidden, as if it had been on the stack.
    uiStack.clear();
    // The stack is filled only so that clearUi() closes these screens too; it is empty again
    // afterwards.
    for (ScreenField* f : table_)
        if (f->kind() != Screen::Kind::Base && f->screen_) uiStack.push_back(*f);
    clearUi();
    if (first.get()) switchMainUi(first);
}

void ScreenStack::clearUi() {
    for (Screen* s : allMainUi)
        if (s) close(*s);
    // Copy first: hiding a screen may run its onHide, which may touch the stack.
    auto stack = uiStack;
    uiStack.clear();
    for (Screen* s : stack)
        if (s) close(*s);
}

void ScreenStack::close(Screen& screen) {
    screen.hide();
    screen.forgetFocus();
}

void ScreenStack::showOverlay(Screen* overlay, bool visible) {
    if (isBuilt(overlay)) overlay->setVisible(visible);
}

// The target is closed with the rest, so switching to the base screen already shown hides it and
// shows it again.
void ScreenStack::switchMainUi(Screen* screen) {
    assert(screen && "ScreenStack::switchMainUi: null screen");
    clearUi();
    screen->show();
    if (onSwitch) onSwitch(screen);
    if (auto* r = dynamic_cast<Reset*>(screen)) r->reset();
}

void ScreenStack::pushUi(Screen* screen, bool disableParent) {
    assert(screen && "ScreenStack::pushUi: null screen");
    if (disableParent) {
        // A toast beneath stays: it takes no taps and ends on its own timer.
        auto stack = uiStack;
        // Hidden entries keep their place: pushing C over A and B hides both, popping C shows only
        // B, and A returns once B is popped.
        for (Screen* s : stack)
            if (s && s != screen && s->blocksInput()) s->hide();
    }
    uiStack.push_back(screen);
    screen->bringToFront();
    screen->show();
    raiseToasts();
}

void ScreenStack::raiseToasts() {
    for (Screen* s : uiStack)
        if (s && s->kind() == Screen::Kind::Popup && !s->blocksInput()) s->bringToFront();
}

void ScreenStack::popUi() {
    if (uiStack.empty()) return;
    popUi(uiStack.back());
}

void ScreenStack::popUi(Screen* screen) {
    auto it = std::find(uiStack.rbegin(), uiStack.rend(), screen);
    if (!screen || it == uiStack.rend()) return;
    bool wasTop = it == uiStack.rbegin();
    // A reverse iterator's base() lies one element further on, hence the next(). With A, B, A on
    // the stack, popping A erases the last entry; A stays open for its first one, and B is shown.
    uiStack.erase(std::next(it).base());
    if (std::find(uiStack.begin(), uiStack.end(), screen) == uiStack.end()) close(*screen);
    if (wasTop && !uiStack.empty()) uiStack.back()->show();
}

Screen* ScreenStack::keyScreen() const {
    for (auto it = uiStack.rbegin(); it != uiStack.rend(); ++it)
        if (Screen* s = *it; s && s->active() && s->blocksInput()) return s;
    return baseScreen();
}

bool ScreenStack::pressKey(const InputEvent& e) {
    Screen* s = keyScreen();
    return s && s->pressKey(e);
}

Screen* ScreenStack::baseScreen() const {
    for (Screen* s : allMainUi)
        if (s && s->visibleSelf()) return s;
    return nullptr;
}

std::string ScreenStack::fieldName(const Screen* s) const {
    // Without this check, null would match a field that holds no screen yet.
    if (!s) return {};
    for (const ScreenField* f : table_)
        if (f->screen_ == s) return f->name();
    return {};
}

std::vector<std::pair<std::string, Screen*>> ScreenStack::fields() const {
    std::vector<std::pair<std::string, Screen*>> out;
    for (const ScreenField* f : table_) out.emplace_back(f->name(), f->screen_);
    return out;
}

// Null means either an unknown name or a field still empty.
Screen* ScreenStack::field(std::string_view name) const {
    for (const ScreenField* f : table_)
        if (name == f->name()) return f->screen_;
    return nullptr;
}

}  // namespace tarvo
