#pragma once
// The country carousel of the country screen: cards slide along a curve of positions and scales,
// follow a horizontal drag (100 pixels per slot), snap to the nearest slot when released or
// stepped, and the card in front names the shown country.

#include "platform/Node.h"

#include <vector>

namespace tarvo {

class Engine;
class UICountryGroup;

class ScrollScale : public Node {
public:
    struct PosScale {
        Vec2 pos;    // in the carousel's layout units (see kUnit)
        float scale;
    };
    // World units per layout unit of the slot curve.
    static constexpr float kUnit = 0.0064f;
    // The scales of the slots beside the front card and at the edges (names fade between them).
    static constexpr float kNearScale = 0.8f;
    static constexpr float kEdgeScale = 0.5f;

    // size: the carousel's rectangle (drags start inside it). The card objects go into objs;
    // card i shows item i mod `kinds` (a country). Cards wrap around after max(slots, cards)
    // steps; cards beyond the slots wait unseen at the ends. The pointer is the engine's.
    ScrollScale(Vec2 size, const Engine& engine, int startTarget = 0);

    std::vector<PosScale> posScales;
    float distance = 0;
    int targetDis = 0;
    int wrapnum = 0;
    int kinds = 1;
    std::vector<Node*> objs;
    Vec2 preMousePosition;
    bool needAdjest = true;
    UICountryGroup* group = nullptr;

    // The number of cards the carousel needs so that every slot holds one and card i shows item
    // i mod kinds all the way round.
    static int cardsFor(int kinds);
    // The item of the card in front when the carousel rests at `target`.
    int frontItem(int target) const;
    void setDeltaMove(int dis);
    void updateShow();
    // One frame of drag, settle and redraw, with the pointer as the engine reports it.
    void step(double dt, bool down, bool held, Vec2 pointerWorld, float pixelsPerUnit);
    // Round to the nearest integer, halves to the even neighbour.
    static int nearestInt(float v);

protected:
    void update(double dt) override;

private:
    const Engine& engine_;
};

}  // namespace tarvo
