/*
 * Shows a small card with a ring of dots that update() turns for as long as the screen is updated.
 * The screen neither starts nor ends a request: whoever pushes it must also pop it.
 */
#include "screens/UILoading.h"

#include "flow/GameContext.h"
#include "platform/Canvas.h"
#include "platform/DialogCard.h"

#include <cmath>

namespace tarvo {

namespace {
// Eight dots on a ring, brighter towards the head; the node turns.
class SpinnerDots final : public Cloneable<SpinnerDots, Node> {
public:
    explicit SpinnerDots(float radius) : Cloneable("spinner"), radius_(radius) { setSize({radius * 2, radius * 2}); }

protected:
    void draw(Canvas& c) const override {
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * 3.14159265f / 4.f;
            const Vec2 p{std::cos(a) * radius_, std::sin(a) * radius_};
            // Alpha runs from 60 to 228, within uint8_t, while the dots grow from 0.16 to 0.30 of
            // the ring's radius.
            const uint8_t alpha = uint8_t(60 + i * 24);
            c.fillCircle(p, radius_ * (0.16f + 0.02f * float(i)), Theme::tomato.withAlpha(alpha));
        }
    }

private:
    float radius_;
};
}  // namespace

UILoading::UILoading(GameContext& ctx) : Screen("uiLoading", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, {2.4f, 2.2f}, {{0, 0}, Theme::cream, 60, DialogCard::kBorder});
    Panel& card = dialog.card();
    card.radius = 0.4f;
    spinner = &card.make<SpinnerDots>(0.45f);
    spinner->setPosition({0, 0.25f});
    addLabel(card, "text", "Please wait...", {0, -0.7f}, TextSize::small, Theme::inkSoft);
}

// Scaled by dt, so the turning speed does not depend on the frame rate.
void UILoading::update(double dt) { spinner->setRotation(spinner->rotation() - float(dt) * 240.f); }

}  // namespace tarvo
