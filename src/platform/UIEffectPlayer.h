#pragma once
// A particle effect placed on a screen: twinkling sparkles drawn on the interface layer above
// the screen's pictures. When created it makes sure it has a box, then puts itself and every
// effect below it on layer 5 with sort order 1.

#include "platform/Node.h"

#include <vector>

namespace tarvo {

class UIEffectPlayer : public Cloneable<UIEffectPlayer, Node> {
public:
    static constexpr int kUiLayer = 5;
    // World units per layout unit of the default box (the same unit as the country carousel).
    static constexpr float kLayoutUnit = 0.0064f;

    // An empty size gets a default box placed at (130, 160) layout units from the parent's origin.
    // keepClear: a box around the centre that the sparkles stay out of (a caption beneath them);
    // a sparkle that would fall inside moves sideways past its edge.
    UIEffectPlayer(std::string name, Vec2 size, int sparkles = 7, Vec2 keepClear = {});

    int layer = 0;
    int sortOrder = 0;

    // Sets the drawing layer of `parent` and the sort order of its particles, then the same for
    // every child, recursively (children that are no effects are passed through).
    static void SetLayerAndSortOrder(Node& parent, int layer, int sortOrder);

protected:
    void update(double dt) override;
    void draw(Canvas& canvas) const override;

private:
    struct Spark {
        Vec2 pos;
        float phase;
        float size;
    };
    std::vector<Spark> sparks_;
    double time_ = 0;
};

}  // namespace tarvo
