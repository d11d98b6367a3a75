#pragma once
// Placing widgets by rule instead of by number: the spacing, text sizes and button sizes of the
// look, anchors on a box's edges and centre, rows, columns and grids, and the named button styles.
// All of it is plain arithmetic in world units (x right, y up, a box's origin at its centre), so
// every folder of the game may use it.
//
//   Rect box = bounds(card);                                     // the card's own box
//   title.setPosition(anchor(box, Anchor::Top, {0, -Spacing::titleInset}));
//   close.setPosition(inside(box, Anchor::TopRight, ButtonSize::closeX, {Spacing::m, Spacing::m}));
//   for (int i = 0; i < 3; ++i) star[i].setPosition(rowAt(i, 3, 1.6f, {0, 1.3f}));
//   Grid packs{2, {3.24f, 2.2f}, {0, 1.0f}};                    // 2 across, top row at y = 1
//   pack[k].setPosition(packs.at(k));

#include "platform/Geometry.h"
#include "platform/Widgets.h"

namespace tarvo {

// Gaps of the look, from the smallest to the largest.
struct Spacing {
    static constexpr float xs = 0.1f;
    static constexpr float s = 0.2f;
    static constexpr float m = 0.4f;
    static constexpr float l = 0.6f;
    static constexpr float xl = 1.0f;
    // How far a full-view card stays in from the view's sides.
    static constexpr float viewMargin = 0.2f;
    // How far a card's title sits below the card's top edge.
    static constexpr float titleInset = 0.6f;
};

// Text sizes of the look.
struct TextSize {
    static constexpr float note = 0.2f;    // small print on offers and tiles: the smallest text of the look
    static constexpr float small = 0.22f;  // explanations under a title
    static constexpr float body = 0.26f;
    static constexpr float medium = 0.28f;
    static constexpr float label = 0.3f;   // captions, counts
    static constexpr float large = 0.36f;
    static constexpr float title = 0.44f;  // a card's title
};

// Button sizes of the look.
struct ButtonSize {
    static constexpr Vec2 main{3.8f, 0.85f};   // the one way forward of a result card
    static constexpr Vec2 wide{3.6f, 0.8f};    // a full-width action
    static constexpr Vec2 half{2.2f, 0.7f};    // one of two side by side
    static constexpr Vec2 third{1.7f, 0.7f};   // one of three side by side
    static constexpr Vec2 pair{2.0f, 0.8f};    // a yes/no pair
    static constexpr Vec2 closeX{0.65f, 0.65f};  // the square "X" in a card's corner
};

// The roles a button plays; each has one look.
//   Primary    the way forward (Play, Next, Continue, Yes)      leaf green
//   Secondary  a side way (Again, Rename, Menus)                wood
//   Accent     the shop and other tempting ways (Shop, No)      tomato
//   Close      leaving or going back (Close, X, Dish)           soft ink
//   Offer      something given or bought (gift, refresh card)   butter with ink text
//   Tab        a tab header: no fill of its own                 clear
//   Waiting    not yet available, still answers a tap           grey with soft ink text
enum class ButtonStyle { Primary, Secondary, Accent, Close, Offer, Tab, Waiting };

struct ButtonLook {
    Color fill;
    Color text;
};
ButtonLook buttonLook(ButtonStyle style);
// Gives the button the look of its role; returns it.
Button& applyStyle(Button& button, ButtonStyle style);

// The nine points of a box: its corners, the middles of its edges and its centre.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A node's own box in its parent's coordinates (its position and size).
inline Rect bounds(const Node& node) { return {node.position(), node.size()}; }
// A box of the given size around the origin (a node's box in its own coordinates).
inline Rect boxOf(Vec2 size) { return {{0, 0}, size}; }

// The anchor's point of the box, moved by offset.
Vec2 anchor(const Rect& box, Anchor a, Vec2 offset = {});
// The centre for a child of `size` that lies inside the box against the anchor's edges,
// `margin` in from each of them (x from the left/right edge, y from the top/bottom edge).
Vec2 inside(const Rect& box, Anchor a, Vec2 size, Vec2 margin = {});

// The offset of item `index` of `count` items `pitch` apart, centred on 0.
constexpr float spread(int index, int count, float pitch) {
    return (float(index) - float(count - 1) / 2.f) * pitch;
}
// Centres of `count` items in a row, left to right, `pitch` apart around `center`.
constexpr Vec2 rowAt(int index, int count, float pitch, Vec2 center = {}) {
    return {center.x + spread(index, count, pitch), center.y};
}
// Centres of `count` items in a column, top to bottom, `pitch` apart around `center`.
constexpr Vec2 columnAt(int index, int count, float pitch, Vec2 center = {}) {
    return {center.x, center.y - spread(index, count, pitch)};
}
// The pitch that spreads `count` items of width `item` over `span` with equal gaps between them.
constexpr float pitchFor(int count, float item, float span) {
    return count > 1 ? (span - item) / float(count - 1) : 0.f;
}

// Cells filled row by row from the top, `columns` across and centred on x = top.x; the top row's
// centres lie at y = top.y and each next row `pitch.y` lower.
struct Grid {
    int columns = 1;
    Vec2 pitch;
    Vec2 top;

    constexpr int column(int index) const { return columns > 0 ? index % columns : 0; }
    constexpr int row(int index) const { return columns > 0 ? index / columns : index; }
    constexpr int rows(int count) const { return columns > 0 ? (count + columns - 1) / columns : count; }
    constexpr Vec2 at(int index) const {
        return {top.x + spread(column(index), columns, pitch.x), top.y - float(row(index)) * pitch.y};
    }
    // The distance from the top row's centres to the last row's for `count` cells.
    constexpr float depth(int count) const { return count > 0 ? float(rows(count) - 1) * pitch.y : 0.f; }
};

// The column of round badges in the view's top-right corner that overlay the dish and play
// screens: 0 the player's level, 1 the backpack.
struct CornerBadges {
    static constexpr Vec2 size{0.9f, 0.9f};
    static constexpr Vec2 firstInset{0.6f, 0.55f};  // the first badge's centre in from the corner
    static constexpr float pitch = 1.0f;
    static Vec2 at(int i, Vec2 view) {
        return anchor(boxOf(view), Anchor::TopRight, {-firstInset.x, -firstInset.y - pitch * float(i)});
    }
};

}  // namespace tarvo
