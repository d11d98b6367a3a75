#pragma once
// The scrolling surface of a list: a box laid under the list's rows that turns the mouse wheel
// and a drag on the list into whole steps of the list's own (a row, a page). A wheel notch away
// from the player is one step back (-1), toward the player one forward; dragging the rows up
// by `dragStep` world units is one step forward, down one back, as on a phone. It sits beneath
// the rows' own controls, so their presses stay theirs; it shows no hand, only the arrow.

#include "platform/Node.h"

#include <functional>

namespace tarvo {

class ScrollPad : public Cloneable<ScrollPad, Node> {
public:
    // size: the list's box (centred on the pad's position); onStep gets -1 / +1 per step.
    ScrollPad(std::string name, Vec2 size, float dragStep, std::function<void(int)> onStep);

    bool interactive() const override { return true; }
    bool showsHand() const override { return false; }
    bool takesFocus() const override { return false; }  // the list's own keys scroll it
    void pointerDown(Vec2 world) override;
    void pointerDrag(Vec2 world) override;
    void pointerUp(Vec2 world, bool inside) override;
    bool onWheel(Vec2 world, float delta) override;

private:
    float dragStep_;
    std::function<void(int)> onStep_;
    float anchorY_ = 0;  // where the drag's last step was taken (world y)
    bool dragging_ = false;
};

}  // namespace tarvo
