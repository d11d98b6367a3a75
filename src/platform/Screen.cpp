#include "platform/Screen.h"

#include "platform/DialogCard.h"
#include "platform/Engine.h"

namespace tarvo {

Screen::Screen(std::string fieldName, Kind kind) : Node(std::move(fieldName)), kind_(kind) {
    setSize(viewSize());
    // A pop-up takes every press that lands on it, so the screens beneath stay untouched.
    setBlocksInput(kind == Kind::Popup);
}

Vec2 Screen::viewSize() {
    if (Engine::ins) return {Engine::ins->view().worldWidth(), Engine::ins->view().worldHeight()};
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
    applyStyle(b, style);
    return b;
}

Image& Screen::addImage(Node& parent, std::string name, std::string picture, Vec2 pos, Vec2 size) {
    Image& i = parent.make<Image>(std::move(name), std::move(picture), size);
    i.setPosition(pos);
    return i;
}

Panel& Screen::addBackdrop(uint8_t alpha) { return tarvo::addBackdrop(*this, alpha); }

}  // namespace tarvo
