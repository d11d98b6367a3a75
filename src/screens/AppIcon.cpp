#include "screens/AppIcon.h"

#include "platform/Widgets.h"

#include <algorithm>

namespace tarvo {

namespace {

constexpr Color kHat = Color::rgb(0xFFFDF8);
constexpr Color kHatShade = Color::rgb(0xE9DCCB);

// The hat's outline in unit coordinates (the badge's radius is 1): three puffs over a band.
struct Puff {
    Vec2 at;
    float radius;
};
constexpr Puff kPuffs[] = {{{-0.34f, 0.12f}, 0.30f}, {{0.34f, 0.12f}, 0.30f}, {{0.0f, 0.30f}, 0.36f}};
constexpr Rect kCrown = {{0.0f, -0.08f}, {0.86f, 0.36f}};
constexpr Rect kBand = {{0.0f, -0.40f}, {0.80f, 0.32f}};

void drawHat(Canvas& c, Vec2 centre, float s, float grow, Color colour) {
    auto at = [&](Vec2 p) { return centre + Vec2{p.x * s, p.y * s}; };
    for (const Puff& p : kPuffs) c.fillCircle(at(p.at), (p.radius + grow) * s, colour);
    c.fillRect({at(kCrown.center), {(kCrown.size.x + 2 * grow) * s, (kCrown.size.y + 2 * grow) * s}}, colour);
    c.fillRoundRect({at(kBand.center), {(kBand.size.x + 2 * grow) * s, (kBand.size.y + 2 * grow) * s}}, 0.06f * s,
                    colour);
}

}  // namespace

void drawAppIcon(Canvas& c, Rect box, bool detailed) {
    const float s = std::min(box.size.x, box.size.y) / 2;
    const Vec2 centre = box.center;
    // The badge: a darker rim under a tomato face, lit a little from the top.
    c.fillCircle(centre, s * 0.98f, Theme::tomatoDark);
    c.fillCircle(centre + Vec2{0, s * 0.03f}, s * 0.88f, Theme::tomato);
    c.fillCircle(centre + Vec2{-s * 0.30f, s * 0.42f}, s * 0.22f, Color{255, 255, 255, 40});
    // The hat: a soft shadow, an ink outline that keeps its shape at 16 px, the white cloth.
    drawHat(c, centre + Vec2{s * 0.04f, -s * 0.06f}, s, 0.02f, Theme::shadow);
    drawHat(c, centre, s, 0.05f, Theme::ink);
    drawHat(c, centre, s, 0.0f, kHat);
    if (!detailed) return;
    // The band's pleats and the line where the crown meets it.
    const float bandTop = kBand.center.y + kBand.size.y / 2;
    c.line(centre + Vec2{-0.40f * s, bandTop * s}, centre + Vec2{0.40f * s, bandTop * s}, 0.05f * s, kHatShade);
    for (float x : {-0.22f, 0.0f, 0.22f})
        c.line(centre + Vec2{x * s, (kBand.center.y - 0.10f) * s}, centre + Vec2{x * s, (bandTop - 0.04f) * s},
               0.045f * s, kHatShade);
}

}  // namespace tarvo
