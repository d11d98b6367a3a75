/*
 * Fills a Drawables registry with pictures drawn in code, each a callback stored under a string
 * name. registerRewardsArt is the one entry point; it draws nothing itself, and a helper such as
 * medal or garland runs only when its name is drawn, with the canvas and the rectangle to fill.
 * The helpers keep no state, so a picture depends on its rectangle and the captured colours or day
 * alone. Offsets are taken from the rectangle's centre with y upwards, and shapes are painted from
 * back to front, so the order of calls within a helper matters.
 */
#include "rewards/RewardsArt.h"

#include "platform/Canvas.h"
#include "platform/Drawables.h"
#include "platform/Shapes.h"
#include "platform/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarvo {

namespace {

// A name that is already registered keeps its drawing, so a picture added before this call wins
// and registering twice changes nothing.
void addIfMissing(Drawables& d, const std::string& name, Drawables::Draw fn) {
    if (!d.has(name)) d.add(name, std::move(fn));
}

// Three tones of one material: main fills the body, light is laid over it as a shine, and dark
// draws rims, outlines and folded parts.
struct Metal {
    Color light, main, dark;
};
constexpr Metal kBronze{Color::rgb(0xE8B88A), Color::rgb(0xB07845), Color::rgb(0x7A4A22)};
constexpr Metal kSilver{Color::rgb(0xF2F4F6), Color::rgb(0xB9C2CB), Color::rgb(0x7D8894)};
constexpr Metal kGold{Color::rgb(0xFFE9A0), Color::rgb(0xF2B93B), Color::rgb(0xB07A12)};
// Its three tones lie close together, so a medal not yet won looks flat beside the other metals.
constexpr Metal kPewter{Color::rgb(0xF4F0EA), Color::rgb(0xE3DCD2), Color::rgb(0xC4BAAD)};

// The corner radius follows the shorter side: a row 6 by 1 gets 0.22. The shadow's drop and the
// border's width are fixed lengths and don't grow with the row.
void rowBg(Canvas& c, Rect r, Color fill, Color border) {
    float rad = std::min(r.size.x, r.size.y) * 0.22f;
    c.fillRoundRect({r.center + Vec2{0, -0.04f}, r.size}, rad, Theme::shadow);
    c.fillRoundRect(r, rad, fill);
    c.strokeRoundRect(r, rad, 0.04f, border);
}

// A medal on its ribbon. A medal not yet won is the same medal in pale pewter, without its shine.
void medal(Canvas& c, Rect r, const Metal& m, bool empty) {
    // s is half the shorter side and the medal's measures are fractions of it, so it scales as a
    // whole. The centre is lowered by 0.15 s to make room for the ribbon, whose top then lies at
    // 1.1 s - 0.15 s = 0.95 s, still inside the rectangle.
    float s = std::min(r.size.x, r.size.y) / 2;
    Vec2 o = r.center + Vec2{0, -s * 0.15f};
    const Metal& look = empty ? kPewter : m;
    Color ribbon = empty ? Color::rgb(0xD9CFC3) : Theme::tomato;
    // The two ribbon strips are painted before the discs, which cover their lower ends. They cross
    // at the top, and the second is darkened so that the crossing can be seen.
    c.fillPolygon({o + Vec2{-s * 0.55f, s * 0.2f}, o + Vec2{-s * 0.15f, s * 1.1f}, o + Vec2{s * 0.1f, s * 1.1f},
                   o + Vec2{-s * 0.2f, s * 0.2f}},
                  ribbon);
    c.fillPolygon({o + Vec2{s * 0.55f, s * 0.2f}, o + Vec2{s * 0.15f, s * 1.1f}, o + Vec2{-s * 0.1f, s * 1.1f},
                   o + Vec2{s * 0.2f, s * 0.2f}},
                  ribbon.mix(Theme::ink, 0.15f));
    // The dark disc sits slightly lower than the main one of the same radius, so only a thin
    // crescent of it shows, as the medal's thickness.
    c.fillCircle(o + Vec2{0, -s * 0.05f}, s * 0.66f, look.dark);
    c.fillCircle(o, s * 0.66f, look.main);
    if (!empty) c.fillCircle(o + Vec2{-s * 0.12f, s * 0.12f}, s * 0.42f, look.light.withAlpha(150));
    c.strokeCircle(o, s * 0.5f, s * 0.04f, look.dark.withAlpha(empty ? 110 : 160));
    c.fillPolygon(Shapes::star(o, s * 0.34f, s * 0.15f), empty ? look.light : look.dark);
}

// A ribbon banner: a band with folded ends, in the metal's colours.
void ribbon(Canvas& c, Rect r, const Metal& m) {
    const float h = r.size.y, w = r.size.x;
    const Vec2 o = r.center;
    // For a banner 6 wide and 1 high, band is 0.62 and tail 0.5. The tails then begin at x = 2.3
    // while the middle band reaches 2.45, and this overlap hides their inner edges.
    const float band = h * 0.62f, tail = h * 0.5f;
    // side mirrors one outline to both ends. The third point is pulled inwards by half a tail,
    // which cuts the notch in the ribbon's end.
    for (float side : {-1.f, 1.f}) {
        float x0 = side * (w / 2 - tail * 1.4f), x1 = side * (w / 2);
        c.fillPolygon({o + Vec2{x0, band / 2 - h * 0.2f}, o + Vec2{x1, band / 2 - h * 0.2f},
                       o + Vec2{x1 - side * tail * 0.5f, -h * 0.1f}, o + Vec2{x1, -band / 2 - h * 0.2f},
                       o + Vec2{x0, -band / 2 - h * 0.2f}},
                      m.dark);
    }
    Rect mid{o + Vec2{0, h * 0.05f}, {w - tail * 2.2f, band}};
    c.fillRoundRect({mid.center + Vec2{0, -0.05f}, mid.size}, 0.08f, Theme::shadow);
    c.fillRoundRect(mid, 0.08f, m.main);
    c.fillRect({mid.center + Vec2{0, band * 0.32f}, {mid.size.x - 0.1f, band * 0.14f}}, m.light.withAlpha(170));
    c.strokeRoundRect(mid, 0.08f, 0.04f, m.dark);
}

// An empty campaign slot: a plate with its day number.
void slotPlate(Canvas& c, Rect r, int day) {
    // The plate is round whatever the rectangle's shape, since its radius comes from the shorter
    // side.
    float s = std::min(r.size.x, r.size.y) / 2;
    c.fillCircle(r.center + Vec2{0, -s * 0.06f}, s * 0.92f, Theme::shadow);
    c.fillCircle(r.center, s * 0.92f, Color::rgb(0xF4F1EC));
    c.strokeCircle(r.center, s * 0.68f, s * 0.05f, Color::rgb(0xD8CFC4));
    c.text(std::to_string(day), r.center, s * 0.72f, Theme::inkSoft, Align::Center, true);
}

// The campaign level's corner decorations: a snowman in a scarf and top hat (left) and an
// evergreen garland ring with lights and a red bow (right).
void snowman(Canvas& c, Rect r) {
    const float s = std::min(r.size.x, r.size.y) / 2;
    const Vec2 o = r.center;
    const Color snow = Color::rgb(0xFBFDFF), shade = Color::rgb(0xC9DCEB), coal = Color::rgb(0x2E2A28);
    c.fillRoundRect({o + Vec2{0, -s * 0.9f}, {s * 1.5f, s * 0.18f}}, s * 0.09f, Color::rgb(0xFFFFFF, 150));
    // Twig arms behind the body.
    c.line(o + Vec2{-s * 0.3f, -s * 0.15f}, o + Vec2{-s * 0.85f, s * 0.15f}, s * 0.07f, Theme::woodDark);
    c.line(o + Vec2{-s * 0.7f, s * 0.07f}, o + Vec2{-s * 0.8f, s * 0.3f}, s * 0.05f, Theme::woodDark);
    c.line(o + Vec2{s * 0.3f, -s * 0.15f}, o + Vec2{s * 0.85f, s * 0.2f}, s * 0.07f, Theme::woodDark);
    // The body, then the head, as pairs of height and radius. Each ball is a shaded disc under a
    // smaller white one moved up and to the left, which leaves a shaded crescent at the lower
    // right.
    for (auto [y, rad] : {std::pair{-s * 0.5f, s * 0.45f}, std::pair{s * 0.12f, s * 0.33f}}) {
        c.fillCircle(o + Vec2{0, y}, rad, shade);
        c.fillCircle(o + Vec2{-rad * 0.1f, y + rad * 0.08f}, rad * 0.9f, snow);
    }
    for (float y : {-0.35f, -0.55f}) c.fillCircle(o + Vec2{0, s * y}, s * 0.045f, coal);
    // The face: two coal eyes and a carrot.
    c.fillCircle(o + Vec2{-s * 0.11f, s * 0.2f}, s * 0.045f, coal);
    c.fillCircle(o + Vec2{s * 0.11f, s * 0.2f}, s * 0.045f, coal);
    c.fillPolygon({o + Vec2{0, s * 0.14f}, o + Vec2{s * 0.32f, s * 0.07f}, o + Vec2{0, s * 0.06f}}, Color::rgb(0xF08A3C));
    // A red scarf with a hanging end.
    c.fillRoundRect({o + Vec2{0, -s * 0.16f}, {s * 0.62f, s * 0.13f}}, s * 0.06f, Theme::tomato);
    c.fillRoundRect({o + Vec2{s * 0.17f, -s * 0.3f}, {s * 0.12f, s * 0.28f}}, s * 0.05f, Theme::tomatoDark);
    // The hat.
    c.fillRoundRect({o + Vec2{0, s * 0.42f}, {s * 0.62f, s * 0.08f}}, s * 0.03f, coal);
    c.fillRoundRect({o + Vec2{0, s * 0.62f}, {s * 0.4f, s * 0.36f}}, s * 0.04f, coal);
    c.fillRect({o + Vec2{0, s * 0.5f}, {s * 0.4f, s * 0.07f}}, Theme::leaf);
}

void garland(Canvas& c, Rect r) {
    const float s = std::min(r.size.x, r.size.y) / 2;
    const Vec2 o = r.center;
    const Color pine = Color::rgb(0x2F7D4A), pineDark = Color::rgb(0x1F5A34), pineLight = Color::rgb(0x4E9E62);
    // Sixteen tufts stand 22.5 degrees apart. At radius 0.62 s neighbours are about 0.24 s apart,
    // less than a tuft's width of 0.4 s, so the ring closes without gaps. An even count also keeps
    // the two greens alternating where the ring meets itself.
    constexpr int kTufts = 16;
    for (int k = 0; k < kTufts; ++k) {
        float a = float(k) * 2 * float(M_PI) / kTufts;
        Vec2 p = o + Vec2{std::cos(a), std::sin(a)} * (s * 0.62f);
        c.fillCircle(p + Vec2{0, -s * 0.03f}, s * 0.22f, pineDark);
        c.fillCircle(p, s * 0.2f, k % 2 ? pine : pineLight);
    }
    const Color lights[] = {Theme::butter, Theme::tomato, Color::rgb(0x6CA6CD), Color::rgb(0xF4A6B5)};
    for (int k = 0; k < 8; ++k) {
        // The half step puts the lights at 22.5, 67.5 degrees and so on, so none falls at 270
        // degrees, where the bow is tied.
        float a = (float(k) + 0.5f) * 2 * float(M_PI) / 8;
        Vec2 p = o + Vec2{std::cos(a), std::sin(a)} * (s * 0.66f);
        c.fillCircle(p, s * 0.1f, lights[k % 4].withAlpha(90));
        c.fillCircle(p, s * 0.06f, lights[k % 4]);
    }
    // The bow at the bottom: two loops, two tails and a knot.
    Vec2 b = o + Vec2{0, -s * 0.66f};
    c.fillPolygon({b, b + Vec2{-s * 0.36f, s * 0.18f}, b + Vec2{-s * 0.36f, -s * 0.16f}}, Theme::tomato);
    c.fillPolygon({b, b + Vec2{s * 0.36f, s * 0.18f}, b + Vec2{s * 0.36f, -s * 0.16f}}, Theme::tomato);
    c.fillPolygon({b, b + Vec2{-s * 0.1f, -s * 0.34f}, b + Vec2{-s * 0.24f, -s * 0.3f}}, Theme::tomatoDark);
    c.fillPolygon({b, b + Vec2{s * 0.24f, -s * 0.3f}, b + Vec2{s * 0.1f, -s * 0.34f}}, Theme::tomatoDark);
    // The knot is painted last to cover the point where loops and tails meet.
    c.fillCircle(b, s * 0.08f, Theme::tomatoDark);
}

}  // namespace

void registerRewardsArt(Drawables& d) {
    addIfMissing(d, "ui.achieve.row.0", [](Canvas& c, Rect r) { rowBg(c, r, Theme::paper, Theme::wood.withAlpha(160)); });
    addIfMissing(d, "ui.achieve.row.1", [](Canvas& c, Rect r) { rowBg(c, r, Color::rgb(0xFFF0B8), kGold.dark); });
    addIfMissing(d, "ui.achieve.dish.bg.0", [](Canvas& c, Rect r) { rowBg(c, r, Theme::paper, Theme::wood.withAlpha(160)); });
    addIfMissing(d, "ui.achieve.dish.bg.1", [](Canvas& c, Rect r) { rowBg(c, r, Color::rgb(0xEEF1F4), kSilver.dark); });
    addIfMissing(d, "ui.achieve.dish.bg.2", [](Canvas& c, Rect r) { rowBg(c, r, Color::rgb(0xFFF0B8), kGold.dark); });
    addIfMissing(d, "ui.medal.none", [](Canvas& c, Rect r) { medal(c, r, kBronze, true); });
    addIfMissing(d, "ui.medal.bronze", [](Canvas& c, Rect r) { medal(c, r, kBronze, false); });
    addIfMissing(d, "ui.medal.silver", [](Canvas& c, Rect r) { medal(c, r, kSilver, false); });
    addIfMissing(d, "ui.medal.gold", [](Canvas& c, Rect r) { medal(c, r, kGold, false); });
    addIfMissing(d, "ui.banner.growth", [](Canvas& c, Rect r) { ribbon(c, r, {Color::rgb(0xFFB199), Theme::tomato, Theme::tomatoDark}); });
    addIfMissing(d, "ui.banner.silver", [](Canvas& c, Rect r) { ribbon(c, r, kSilver); });
    addIfMissing(d, "ui.banner.gold", [](Canvas& c, Rect r) { ribbon(c, r, kGold); });
    // day is captured by value because the drawing runs long after the loop has ended. The
    // campaign pop-up asks for plate k + 1 for slot k, so the upper bound here has to cover its
    // number of levels.
    for (int day = 1; day <= 9; ++day)
        addIfMissing(d, "campaign.slot." + std::to_string(day), [day](Canvas& c, Rect r) { slotPlate(c, r, day); });
    // Behind a campaign level: a festive night with snow, and a soft shadow under the board.
    addIfMissing(d, "campaign.game.bg", [](Canvas& c, Rect r) {
        c.fillRectGradient(r, Color::rgb(0x24476B), Color::rgb(0x6B3A55));
        // The lower left corner, from which the flakes and the snow on the ground are measured.
        const Vec2 o = r.center - r.size / 2;
        for (int i = 0; i < 70; ++i) {
            // Multiples of a fixed fraction, taken modulo 1, scatter the flakes without a random
            // source, so each redraw gives the same sky. Flake 1 lands at about (0.62, 0.54) of
            // the area and flake 2 at (0.24, 0.96).
            float fx = std::fmod(float(i) * 0.6180339f, 1.f), fy = std::fmod(float(i) * 0.4142135f + 0.13f, 1.f);
            float rad = 0.025f + 0.03f * std::fmod(float(i) * 0.318f, 1.f);
            c.fillCircle(o + Vec2{fx * r.size.x, fy * r.size.y}, rad, Color{255, 255, 255, 150});
        }
        // The lying snow is 0.7 high whatever the picture's size, so its centre is 0.35 above the
        // lower edge.
        c.fillRect({{r.center.x, o.y + 0.35f}, {r.size.x, 0.7f}}, Color{255, 255, 255, 210});
    });
    addIfMissing(d, "campaign.ui.snow", snowman);
    addIfMissing(d, "campaign.ui.garland", garland);
    addIfMissing(d, "campaign.stage.shadow", [](Canvas& c, Rect r) {
        c.fillRoundRect(r, std::min(r.size.x, r.size.y) * 0.06f, Color::rgb(0x0E1A2A, 90));
    });
}

}  // namespace tarvo
