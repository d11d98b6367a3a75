/*
 * Sizes a screen to the view, routes its key presses and builds its widgets. pressKey() offers a
 * key to the focused control first, then to a bound button, then to a bound action, and last to
 * focus movement. Button and action bindings share the list keys_, searched in the order they were
 * made, so the earliest usable match wins. The focus ring is made on the first key that navigates,
 * which is why ring_ is tested before use.
 */
#include "platform/Screen.h"

#include "platform/DialogCard.h"
#include "platform/Engine.h"

#include <cassert>

namespace tarvo {

Screen::Screen(std::string fieldName, Kind kind) : Node(std::move(fieldName)), kind_(kind) {
    setSize(viewSize());
    // A pop-up takes every press that lands on it, so the screens beneath stay untouched.
    setBlocksInput(kind == Kind::Popup);
}

void Screen::bindKey(std::string_view chord, Button& control) {
    auto key = parseKey(chord);
    // A misspelt chord stops a debug build here; with asserts compiled out, that one binding is
    // dropped and the others still work.
    assert(key && "a key binding names a key SDL knows");
    if (!key) return;
    keys_.push_back({key->text, key->mods, Node::Ref(&control)});
}

void Screen::bindKey(std::string_view chord, std::function<void()> action) {
    auto key = parseKey(chord);
    assert(key && "a key binding names a key SDL knows");
    if (!key) return;
    keys_.push_back({key->text, key->mods, Node::Ref(), std::move(action)});
}

bool Screen::runAction(const InputEvent& e) const {
    for (const KeyBinding& k : keys_)
        if (k.action && e.isKey(k.key, k.mods)) {
            k.action();
            return true;
        }
    return false;
}

void Screen::primaryControl(Button& control) {
    bindKey("return", control);
    // SDL names the keypad's Enter as a separate key, so the binding for Return would not catch
    // it.
    bindKey("keypad enter", control);
}

Button* Screen::closeButton() const {
    // A close button directly on the screen wins over one on its card.
    if (auto* b = findAs<Button>("close")) return b;
    return findAs<Button>("card/close");
}

void Screen::forgetFocus() {
    if (ring_) ring_->forget();
}

bool Screen::pressFocused(const InputEvent& e) { return ring_ && ring_->press(e); }

bool Screen::moveFocus(const InputEvent& e) {
    if (!focusable_ || !FocusRing::navigates(e)) return false;
    if (!ring_) ring_ = &make<FocusRing>();
    return ring_->move(*this, e);
}

bool Screen::pressKey(const InputEvent& e) {
    if (e.type != InputEvent::Type::Key) return false;
    if (pressFocused(e)) return true;
    Button* control = boundControl(e);
    // Actions go before focus movement, so a screen that binds an arrow key to an action keeps it
    // from moving the ring.
    if (!control) return runAction(e) || moveFocus(e);
    control->tap();
    return true;
}

Button* Screen::boundControl(const InputEvent& e) const {
    if (e.type != InputEvent::Type::Key) return nullptr;
    bool escapeBound = false;
    for (const KeyBinding& k : keys_) {
        // Noted before the checks below can skip the entry, so Escape bound to an action or to a
        // hidden button still rules out the fallback to the close button.
        if (k.key == "Escape" && k.mods == kModNone) escapeBound = true;
        if (k.action || !e.isKey(k.key, k.mods)) continue;
        // The cast holds because bindKey() fills control only from a Button. An inactive button
        // does not end the search, so two buttons may share a key and the shown one gets it.
        if (auto* b = static_cast<Button*>(k.control.get()); b && b->active()) return b;
    }
    Button* close = !escapeBound && e.isKey("Escape") ? closeButton() : nullptr;
    return close && close->active() ? close : nullptr;
}

Vec2 Screen::viewSize() {
    if (Engine::ins) return {Engine::ins->view().worldWidth(), Engine::ins->view().worldHeight()};
    // With no engine running, the view is taken as 9:16 portrait.
    return {View::kWorldWidth, View::kWorldWidth * 16 / 9};
}

Panel& Screen::addPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color fill) {
    Panel& p = parent.make<Panel>(std::move(name), size, fill);
    p.setPosition(pos);
    return p;
}

Label& Screen::addLabel(Node& parent, std::string name, std::string text, Vec2 pos, float fontSize, Color color) {
    Label& l = parent.make<Label>(std::move(name), std::move(text), fontSize, color);
    l.setPosition(pos);
    return l;
}

Button& Screen::addButton(Node& parent, std::string name, std::string caption, Vec2 pos, Vec2 size,
                          std::function<void()> onClick, Color fill) {
    Button& b = parent.make<Button>(std::move(name), std::move(caption), size, fill);
    b.setPosition(pos);
    b.onClick = std::move(onClick);
    return b;
}

Button& Screen::addButton(Node& parent, std::string name, std::string caption, Vec2 pos, Vec2 size,
                          ButtonStyle style, std::function<void()> onClick) {
    Button& b = addButton(parent, std::move(name), std::move(caption), pos, size, std::move(onClick));
    // Applied after the button is built with the default fill, so the style has the last word on
    // its look.
    applyStyle(b, style);
    return b;
}

Image& Screen::addImage(Node& parent, std::string name, std::string picture, Vec2 pos, Vec2 size) {
    Image& i = parent.make<Image>(std::move(name), std::move(picture), size);
    i.setPosition(pos);
    return i;
}

// The qualifier is needed: the member's name hides the free function, and a plain call would not
// find it.
Panel& Screen::addBackdrop(uint8_t alpha) { return tarvo::addBackdrop(*this, alpha); }

}  // namespace tarvo
