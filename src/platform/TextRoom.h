#pragma once
// Where a text may grow with the player's text size (Canvas::textScale), in the coordinates of
// the node that draws it. A text grows to its own size times the scale where it has room, else to
// the largest size that still fits, and never below the size it was laid out at:
//   - it stays inside the panel or button it sits on (the view when there is none), a small
//     margin in from the edges, and inside every box that held it as laid out (a badge);
//   - it stays clear of every widget of its screen that it was clear of (pictures, buttons,
//     panels), and of the texts up to half the gap between them, as those grow too;
//   - it reaches no further into a widget it already touched as laid out.
// At scale 1 nothing is built or measured.
//
//   const TextRoom room(*this, c, textBox(c, fontSize));
//   const float size = TextRoom::grow(c, fontSize, [&](float s) { return room.fits(textBox(c, s)); });

#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <functional>
#include <vector>

namespace tarvo {

class Label;
class Node;

class TextRoom {
public:
    // The room of a text drawn by `node`, laid out in the box `laidOut` (node coordinates).
    TextRoom(const Node& node, Canvas& canvas, Rect laidOut);

    // Whether a text box (node coordinates) fits the room.
    bool fits(Rect box) const;

    // `base` grown by the canvas's text scale as far as fits(size) allows (the largest fitting
    // size found by halving), never below base.
    static float grow(const Canvas& canvas, float base, const std::function<bool(float size)>& fits);

    // Calls f on every node of the screen `node` belongs to.
    static void forEachOnScreen(const Node& node, const std::function<void(const Node&)>& f);

private:
    void collect(const Node& n, const Node& self, const Affine& toSelf, Canvas& canvas, Rect laidOut);

    std::vector<Rect> inside_;   // boxes the text stays in
    std::vector<Rect> outside_;  // boxes the text stays clear of
    struct Partial {
        Rect box;
        Vec2 depth;  // how far the laid-out text reached into it, across and up
    };
    std::vector<Partial> partial_;  // boxes the text reaches no further into
};

}  // namespace tarvo
