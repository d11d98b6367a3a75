/*
 * Draws the basic interface widgets and turns pointer and text events into changes of their state.
 * Drawing works in each widget's own coordinates, centred on its box with y up, and reads state
 * that the event handlers set beforehand. Callbacks run after the widget has updated itself, so a
 * handler sees the new value. Labels and button captions ask TextRoom how large their text may be
 * drawn, and the click hook is shared by buttons and toggles.
 */
#include "platform/Widgets.h"

#include "platform/Canvas.h"
#include "platform/Input.h"
#include "platform/Routine.h"
#include "platform/TextRoom.h"

#include <algorithm>

namespace tarvo {

namespace {
// Counts UTF-8 code points.
size_t codePoints(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so the bytes 61 C3 A9 ("aé")
    // count as two.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

Panel::Panel(std::string name, Vec2 size, Color fill_, float radius_)
    : Cloneable(std::move(name)), fill(fill_), radius(radius_) {
    setSize(size);
}

void Panel::draw(Canvas& c) const {
    Rect r = bounds();
    // While the canvas names one panel as its dim layer, the other dimming panels draw nothing, so
    // stacked pop-ups don't darken the picture repeatedly. With none named, the panel draws like
    // any other.
    if (dimLayer && c.dimLayer()) {
        if (c.dimLayer() != this) return;
        const float o = c.opacity();
        c.setOpacity(1);  // the alpha is the darkest layer's, as drawn
        c.fillRoundRect(r, radius, fill.withAlpha(c.dimAlpha()));
        c.setOpacity(o);
        return;
    }
    // Only an opaque fill gets a shadow; through a translucent one it would show as a darker
    // patch.
    if (dropShadow && fill.a == 255) c.fillRoundRect({r.center + Vec2{0.04f, -0.07f}, r.size}, radius, Theme::shadow);
    c.fillRoundRect(r, radius, fill);
    if (border.a > 0) c.strokeRoundRect(r, radius, borderWidth, border);
}

Image::Image(std::string name, std::string picture_, Vec2 size) : Cloneable(std::move(name)), picture(std::move(picture_)) {
    setSize(size);
}

void Image::draw(Canvas& c) const {
    if (!picture.empty()) c.picture(picture, bounds());
}

Label::Label(std::string name, std::string text_, float fontSize_, Color color_)
    : Cloneable(std::move(name)), text(std::move(text_)), fontSize(fontSize_), color(color_) {
    setSize({fontSize_ * 4, fontSize_ * 1.3f});
}

float Label::anchorX() const { return align == Align::Left ? -size().x / 2 : align == Align::Right ? size().x / 2 : 0; }

Vec2 Label::textExtent(Canvas& c, float s) const { return {c.textWidth(text, s, bold), s}; }

// Height is one step between neighbouring lines plus one text size: three lines at 0.4 with a gap
// of 1.25 give 2 × 0.5 + 0.4 = 1.4.
Vec2 Label::linesExtent(Canvas& c, const std::vector<std::string>& lines, float s, float lineGap) const {
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, c.textWidth(l, s, bold));
    return {widest, lines.empty() ? 0.f : s * lineGap * float(lines.size() - 1) + s};
}

void Label::drawLines(Canvas& c, const std::vector<std::string>& lines, float s, float lineGap) const {
    const float step = s * lineGap;
    // Centres the block on the label: three lines with a step of 0.5 stand at 0.5, 0 and -0.5. An
    // empty line draws nothing but still takes its step.
    float y = step * float(lines.size() - 1) / 2;
    for (const auto& l : lines) {
        if (!l.empty()) c.text(l, {anchorX(), y}, s, color, align, bold);
        y -= step;
    }
}

Rect Label::textBox(Canvas& c, float s) const {
    const Vec2 extent = textExtent(c, s);
    const float x = anchorX();
    // The anchor is the text's edge, while a Rect needs its centre: a text 1 wide, left-aligned in
    // a label 3 wide, starts at -1.5 and is centred at -1.
    const float cx = align == Align::Left ? x + extent.x / 2 : align == Align::Right ? x - extent.x / 2 : x;
    return {{cx, 0}, extent};
}

float Label::growth(Canvas& c) const {
    // Measuring is kept to once a frame for a given text scale, since every label of a size group
    // asks for the others' growth. A text changed later in the same frame keeps the ratio already
    // found.
    if (growth_.frame != FrameTime::frame() || growth_.scale != c.textScale() || fontSize <= 0) {
        const TextRoom room(*this, c, textBox(c, fontSize));
        const float grown = TextRoom::grow(c, fontSize, [&](float s) { return room.fits(textBox(c, s)); });
        growth_ = {FrameTime::frame(), c.textScale(), fontSize > 0 ? grown / fontSize : 1.f};
    }
    return growth_.growth;
}

float Label::shownSize(Canvas& c) const {
    if (c.textScale() <= 1.f) return drawn_ = fontSize;
    float g = growth(c);
    // Labels of one group share the smallest growth, so they stay in proportion: with growths of
    // 1.4 and 1.2, both use 1.2. Asking for growth() rather than shownSize() keeps labels from
    // calling each other endlessly. Empty or inactive labels don't hold the group back.
    if (!sizeGroup.empty())
        TextRoom::forEachOnScreen(*this, [&](const Node& n) {
            auto* other = dynamic_cast<const Label*>(&n);
            if (other && other != this && other->sizeGroup == sizeGroup && !other->text.empty() && other->active())
                g = std::min(g, other->growth(c));
        });
    return drawn_ = fontSize * g;
}

void Label::draw(Canvas& c) const {
    if (text.empty()) return;
    c.text(text, {anchorX(), 0}, shownSize(c), color, align, bold);
}

std::function<void(Node&)> Button::clickHook;

Button::Button(std::string name, std::string caption_, Vec2 size, Color fill_)
    : Cloneable(std::move(name)), caption(std::move(caption_)), fill(fill_) {
    setSize(size);
}

void Button::pointerUp(Vec2, bool inside) {
    // The press ends even when the release lands outside or the button is disabled, so the old
    // state is read before it is cleared.
    bool was = pressed_;
    pressed_ = false;
    if (!was || !inside || !enabled_) return;
    // The hook runs before the button's own handler, and onClick is read after it, so the hook
    // must leave the button alive.
    if (clickHook) clickHook(*this);
    if (onClick) {
        auto cb = onClick;  // the handler may replace or destroy this button's callback
        cb();
    }
}

void Button::draw(Canvas& c) const {
    Rect r = bounds();
    float radius = std::min(r.size.x, r.size.y) * 0.3f;
    Color base = enabled_ ? fill : Theme::disabled;
    Color dark = base.mix(Color::rgb(0x2A1608), 0.35f);
    // The face sinks 0.05 of the lip's 0.07, so a thin edge stays visible while pressed.
    float press = pressed_ ? 0.05f : 0.f;
    // A lip below the face gives the button its depth; pressing pushes the face down onto it.
    c.fillRoundRect({r.center + Vec2{0, -0.07f}, r.size}, radius, dark);
    Rect face{r.center + Vec2{0, -press}, r.size};
    Color faceColor = pressed_ ? base.mix(dark, 0.25f) : hovered_ && enabled_ ? base.mix(Color::rgb(0xFFFFFF), 0.14f) : base;
    c.fillRoundRect(face, radius, faceColor);
    // The shine along the top edge, above the caption's letters (it would pale the fill behind them).
    c.fillRoundRect({face.center + Vec2{0, face.size.y * 0.33f}, {face.size.x * 0.86f, face.size.y * 0.14f}},
                    radius * 0.4f, Color{255, 255, 255, 45});
    float textX = 0;
    const float icon = r.size.y * 0.7f;
    const float captionSize = caption.empty() ? fontSize : this->captionSize(c, picture.empty() ? 0 : icon * 1.1f);
    if (!picture.empty()) {
        if (caption.empty()) {
            c.picture(picture, {face.center, {icon, icon}});
        } else {
            float w = c.textWidth(caption, captionSize, true);
            // Picture and caption are centred as one block. With an icon of 0.5 and a caption 1
            // wide the block is 1.55 wide: it starts at -0.775, the icon's centre is at -0.525 and
            // the caption's at 0.275.
            float left = -(w + icon * 1.1f) / 2;
            c.picture(picture, {{left + icon / 2, face.center.y}, {icon, icon}});
            textX = left + icon * 1.1f + w / 2;
        }
    }
    if (!caption.empty())
        c.text(caption, {textX, face.center.y}, captionSize, enabled_ ? textColor : Theme::cream, Align::Center, true);
}

float Button::captionSize(Canvas& c, float iconWidth) const {
    // The caption keeps clear of the rounded ends and fills at most this much of the height.
    const Vec2 room{size().x - size().y * kCaptionInset * 2, size().y * kCaptionHeight};
    return TextRoom::grow(c, fontSize, [&](float s) { return c.textWidth(caption, s, true) + iconWidth <= room.x && s <= room.y; });
}

Toggle::Toggle(std::string name, bool on, Vec2 size) : Cloneable(std::move(name)), on_(on) { setSize(size); }

void Toggle::pointerUp(Vec2, bool inside) {
    if (!inside) return;
    on_ = !on_;
    if (Button::clickHook) Button::clickHook(*this);  // toggles click like buttons
    if (onChange) {
        // Called through a copy, so a handler that replaces onChange doesn't destroy the function
        // being run.
        auto cb = onChange;
        cb(on_);
    }
}

void Toggle::draw(Canvas& c) const {
    Rect r = bounds();
    float h = r.size.y;
    c.fillRoundRect(r, h / 2, on_ ? Theme::leaf : Theme::disabled);
    float knobX = on_ ? r.size.x / 2 - h / 2 : -r.size.x / 2 + h / 2;
    c.fillCircle({knobX, -0.03f}, h * 0.42f, Theme::shadow);
    c.fillCircle({knobX, 0}, h * 0.4f, Theme::cream);
}

Slider::Slider(std::string name, Vec2 size, float value, bool draggable_)
    : Cloneable(std::move(name)), draggable(draggable_), value_(std::clamp(value, 0.f, 1.f)) {
    setSize(size);
}

// Sets the value silently; only dragTo() reports through onChange.
void Slider::setValue(float v) { value_ = std::clamp(v, 0.f, 1.f); }

void Slider::dragTo(Vec2 world) {
    Vec2 local = toLocal(world);
    // Maps the bar's left end to 0 and its right end to 1: on a bar 4 wide, local x = 1 gives
    // 0.75. The lower bound on the width avoids dividing by zero, and setValue() clamps drags past
    // the ends.
    float v = (local.x + size().x / 2) / std::max(size().x, 1e-6f);
    setValue(v);
    if (onChange) onChange(value_);
}

void Slider::draw(Canvas& c) const {
    Rect r = bounds();
    float h = r.size.y;
    c.fillRoundRect(r, h / 2, track);
    if (value_ > 0) {
        // The fill is never narrower than it is high, which keeps its round ends whole: on a 4 ×
        // 0.4 bar, a value of 0.05 would give 0.2 and is drawn 0.4 wide.
        float w = std::max(h, r.size.x * value_);
        c.fillRoundRect({{-r.size.x / 2 + w / 2, 0}, {w, h}}, h / 2, fill);
        c.fillRoundRect({{-r.size.x / 2 + w / 2, h * 0.18f}, {w - h * 0.4f, h * 0.25f}}, h * 0.12f,
                        Color{255, 255, 255, 60});
    }
    for (float m : marks) {
        // A notch across the bar: a dark line in a light edge, seen on the track and on the fill.
        const Vec2 at{-r.size.x / 2 + r.size.x * std::clamp(m, 0.f, 1.f), 0};
        c.fillRect({at, {h * 0.34f, h * 1.5f}}, Theme::cream);
        c.fillRect({at, {h * 0.16f, h * 1.5f}}, Theme::ink);
    }
    if (draggable) {
        // A knob that stands out on any card: a dark ring around a light face.
        const Vec2 knob{-r.size.x / 2 + r.size.x * value_, 0};
        c.fillCircle(knob, h * 1.1f, Theme::woodDark);
        c.fillCircle(knob, h * 0.8f, Theme::cream);
    }
}

TextInput::TextInput(std::string name, Vec2 size, std::string placeholder_, size_t maxChars_)
    : Cloneable(std::move(name)), placeholder(std::move(placeholder_)), maxChars(maxChars_) {
    setSize(size);
}

void TextInput::textInput(const InputEvent& e) {
    if (e.type == InputEvent::Type::Submit) {
        if (onSubmit) onSubmit(text);
        return;
    }
    if (e.text == "\b") {
        // Drop the last code point.
        while (!text.empty()) {
            // Bytes come off the end until a lead or ASCII byte goes: "é" loses A9, then C3.
            unsigned char last = text.back();
            text.pop_back();
            if ((last & 0xC0) != 0x80) break;
        }
        return;
    }
    for (size_t i = 0; i < e.text.size();) {
        unsigned char c0 = e.text[i];
        // The lead byte's high bits tell how many bytes the character takes, so it is appended
        // whole.
        size_t len = c0 < 0x80 ? 1 : (c0 >> 5) == 6 ? 2 : (c0 >> 4) == 14 ? 3 : 4;
        if (c0 < 0x20) {
            ++i;
            continue;  // control characters never enter a name
        }
        // The limit counts characters, not bytes, and is tested before each one: with room for
        // two, a five-character input adds two, calls onLimit once and drops the rest.
        if (codePoints(text) >= maxChars) {
            if (onLimit) onLimit();
            break;
        }
        text += e.text.substr(i, len);
        i += len;
    }
}

void TextInput::draw(Canvas& c) const {
    Rect r = bounds();
    c.fillRoundRect(r, 0.15f, Theme::cream);
    c.strokeRoundRect(r, 0.15f, 0.05f, focused_ ? Theme::tomato : Theme::wood);
    float fs = r.size.y * 0.5f;
    float left = -r.size.x / 2 + 0.15f;
    if (text.empty()) {
        c.text(placeholder, {left, 0}, fs, Theme::inkSoft, Align::Left);
    } else {
        c.text(text, {left, 0}, fs, Theme::ink, Align::Left);
    }
    if (focused_) {
        // The caret follows the typed text, measured at the size it is drawn; over a placeholder
        // it stays at the left margin.
        float w = text.empty() ? 0 : c.textWidth(text, fs);
        c.line({left + w + 0.04f, -fs * 0.5f}, {left + w + 0.04f, fs * 0.5f}, 0.03f, Theme::ink);
    }
}

}  // namespace tarvo
