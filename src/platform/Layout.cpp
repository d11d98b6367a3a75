/*
 * Looks up colours for button roles and works out points on and inside a box. Both placing
 * functions reduce the anchor to a pair of signs through side, and inside builds on anchor by
 * giving it an offset that points back into the box.
 */
#include "platform/Layout.h"

namespace tarvo {

ButtonLook buttonLook(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary: return {Theme::leaf, Theme::cream};
    case ButtonStyle::Secondary: return {Theme::woodDark, Theme::cream};
    case ButtonStyle::Accent: return {Theme::tomato, Theme::cream};
    case ButtonStyle::Close: return {Theme::inkSoft, Theme::cream};
    case ButtonStyle::Offer: return {Theme::butter, Theme::ink};
    case ButtonStyle::Tab: return {Theme::tomato.withAlpha(0), Theme::cream};
    case ButtonStyle::Waiting: return {Theme::disabled, Theme::inkSoft};
    }
    // Reached only by a value that is none of the enumerators.
    return {Theme::tomato, Theme::cream};
}

Button& applyStyle(Button& button, ButtonStyle style) {
    ButtonLook look = buttonLook(style);
    button.fill = look.fill;
    button.textColor = look.text;
    return button;
}

namespace {
// -1, 0 or +1: where the anchor lies across (x) and up (y) the box.
Vec2 side(Anchor a) {
    switch (a) {
    case Anchor::TopLeft: return {-1, 1};
    case Anchor::Top: return {0, 1};
    case Anchor::TopRight: return {1, 1};
    case Anchor::Left: return {-1, 0};
    case Anchor::Center: return {0, 0};
    case Anchor::Right: return {1, 0};
    case Anchor::BottomLeft: return {-1, -1};
    case Anchor::Bottom: return {0, -1};
    case Anchor::BottomRight: return {1, -1};
    }
    return {0, 0};
}
}  // namespace

// Half the size times the sign reaches the edge: a 4 by 2 box centred on the origin has its
// TopRight at (2, 1).
Vec2 anchor(const Rect& box, Anchor a, Vec2 offset) {
    Vec2 s = side(a);
    return {box.center.x + s.x * box.size.x / 2 + offset.x, box.center.y + s.y * box.size.y / 2 + offset.y};
}

Vec2 inside(const Rect& box, Anchor a, Vec2 size, Vec2 margin) {
    // Moving in from an edge goes against the side; a centred axis stays put.
    Vec2 s = side(a);
    // In a 4 by 2 box at the origin, a 1 by 1 child at TopRight with margin 0.2 shifts by (-0.7,
    // -0.7) to (1.3, 0.3).
    return anchor(box, a, {-s.x * (size.x / 2 + margin.x), -s.y * (size.y / 2 + margin.y)});
}

}  // namespace tarvo
