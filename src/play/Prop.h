#pragma once
// A prop lying on a board cell: a buff (sugar, salt, water, ice) that the player taps to add one
// to the stock, or a debuff (pepper, chili) that fires when a block is moved onto its cell.

#include "platform/Node.h"

#include <string>

namespace tarvo {

class Prop : public Cloneable<Prop, Node> {
public:
    Prop() : Cloneable("prop") {}
    int item = 0;
    bool type = true;  // true buff, false debuff
    int pepperNumber = 0;
    std::string picture;

    void init(bool propType, int propItem, const std::string& spr) {
        if (!spr.empty()) picture = spr;
        type = propType;
        item = propItem;
    }
    bool contains(Vec2 local) const override {
        return local.x >= 0 && local.y >= 0 && local.x <= 1 && local.y <= 1;
    }

protected:
    void update(double dt) override { time_ += float(dt); }
    void draw(Canvas& canvas) const override;

private:
    float time_ = 0;
};

}  // namespace tarvo
