#pragma once
// The country carousel of the country screen: cards slide along a curve of positions and scales,
// follow a horizontal drag (100 pixels per slot), snap to the nearest slot when released or
// stepped, and the card in front names the shown country.

#include "platform/Node.h"

#include <vector>

namespace tarvo {

class UICountryGroup;

class ScrollScale : public Node {
public:
    struct PosScale {
        Vec2 pos;    // in the carousel's layout units (see kUnit)
        float scale;
    };
    // World units per layout unit of the slot curve.
    static constexpr float kUnit = 0.0064f;

    // size: the carousel's rectangle (drags start inside it); cards: the card objects, card i
    // showing country i mod 3.
    ScrollScale(Vec2 size, int startTarget = 0);

    std::vector<PosScale> posScales;
    float distance = 0;
    int targetDis = 0;
    int wrapnum = 0;
    std::vector<Node*> objs;
    Vec2 preMousePosition;
    bool needAdjest = true;
    UICountryGroup* group = nullptr;

    void setDeltaMove(int dis);
    void updateShow();
    // One frame of drag, settle and redraw, with the pointer as the engine reports it.
    void step(double dt, bool down, bool held, Vec2 pointerWorld, float pixelsPerUnit);
    // Round to the nearest integer, halves to the even neighbour.
    static int nearestInt(float v);

protected:
    void update(double dt) override;
};

}  // namespace tarvo
