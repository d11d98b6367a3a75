/*
 * Scatters sparkles over a box once, at construction, and draws them as twinkling four-pointed
 * stars. update() only advances a clock; draw() derives each star's size and opacity from that
 * clock and the star's phase, so the positions stay as first placed.
 */
#include "platform/UIEffectPlayer.h"

#include "platform/Canvas.h"
#include "platform/Widgets.h"

#include <cmath>

namespace tarvo {

UIEffectPlayer::UIEffectPlayer(std::string name, Vec2 size, int sparkles, Vec2 keepClear)
    : Cloneable(std::move(name)) {
    if (size.x <= 0 || size.y <= 0) {
        size = {1.0f, 1.0f};
        setPosition(Vec2{130, 160} * kLayoutUnit);
    }
    setSize(size);
    // A fixed, even spread: the effect is decoration and must not draw from the game's randomness.
    for (int i = 0; i < sparkles; ++i) {
        float a = float(i) * 2.39996f;  // golden angle
        // The square root gives each sparkle an equal share of area: with 7 sparkles r runs from
        // about 0.13 to 0.48 of the box.
        float r = 0.5f * std::sqrt((float(i) + 0.5f) / float(sparkles));
        Spark s{{std::cos(a) * r * size.x, std::sin(a) * r * size.y}, float(i) * 0.9f, 0.08f + 0.05f * float(i % 3)};
        // The sparkle's widest reach is 1.2 times its size.
        float reach = s.size * 1.2f;
        // With keepClear.x = 2, size 0.08 (reach 0.096) and x = -0.5, the new x is -1.096 - 0.15 =
        // -1.246; the added 30% keeps moved sparkles from lining up on the edge.
        if (keepClear.x > 0 && std::fabs(s.pos.x) < keepClear.x / 2 + reach &&
            std::fabs(s.pos.y) < keepClear.y / 2 + reach)
            s.pos.x = std::copysign(keepClear.x / 2 + reach, s.pos.x == 0 ? 1.f : s.pos.x) +
                      std::copysign(std::fabs(s.pos.x) * 0.3f, s.pos.x);
        sparks_.push_back(s);
    }
    SetLayerAndSortOrder(*this, kUiLayer, 1);
}

void UIEffectPlayer::SetLayerAndSortOrder(Node& parent, int layer, int sortOrder) {
    if (auto* fx = dynamic_cast<UIEffectPlayer*>(&parent)) {
        fx->layer = layer;
        fx->sortOrder = sortOrder;
    }
    for (const auto& c : parent.children()) SetLayerAndSortOrder(*c, layer, sortOrder);
}

void UIEffectPlayer::update(double dt) { time_ += dt; }

void UIEffectPlayer::draw(Canvas& c) const {
    for (const Spark& s : sparks_) {
        // k swings between 0 and 1, so r runs from 0.4 to 1.2 times the size and alpha from 80 to
        // 250, within uint8_t.
        float k = 0.5f + 0.5f * float(std::sin(time_ * 4.0 + s.phase));
        float r = s.size * (0.4f + 0.8f * k);
        Color col = Theme::butter.withAlpha(uint8_t(80 + 170 * k));
        c.fillPolygon({s.pos + Vec2{0, r}, s.pos + Vec2{r * 0.25f, r * 0.25f}, s.pos + Vec2{r, 0},
                       s.pos + Vec2{r * 0.25f, -r * 0.25f}, s.pos + Vec2{0, -r}, s.pos + Vec2{-r * 0.25f, -r * 0.25f},
                       s.pos + Vec2{-r, 0}, s.pos + Vec2{-r * 0.25f, r * 0.25f}},
                      col);
    }
}

}  // namespace tarvo
