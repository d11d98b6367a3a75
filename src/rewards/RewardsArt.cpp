#include "rewards/RewardsArt.h"

#include "platform/Canvas.h"
#include "platform/Drawables.h"
#include "platform/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvo {

namespace {

void addIfMissing(Drawables& d, const std::string& name, Drawables::Draw fn) {
    if (!d.has(name)) d.add(name, std::move(fn));
}

struct Metal {
    Color light, main, dark;
};
constexpr Metal kBronze{Color::rgb(0xE8B88A), Color::rgb(0xB07845), Color::rgb(0x7A4A22)};
constexpr Metal kSilver{Color::rgb(0xF2F4F6), Color::rgb(0xB9C2CB), Color::rgb(0x7D8894)};
constexpr Metal kGold{Color::rgb(0xFFE9A0), Color::rgb(0xF2B93B), Color::rgb(0xB07A12)};

void rowBg(Canvas& c, Rect r, Color fill, Color border) {
    float rad = std::min(r.size.x, r.size.y) * 0.22f;
    c.fillRoundRect({r.center + Vec2{0, -0.04f}, r.size}, rad, Theme::shadow);
    c.fillRoundRect(r, rad, fill);
    c.strokeRoundRect(r, rad, 0.04f, border);
}

void medal(Canvas& c, Rect r, const Metal& m, bool empty) {
    float s = std::min(r.size.x, r.size.y) / 2;
    Vec2 o = r.center + Vec2{0, -s * 0.15f};
    if (empty) {
        c.strokeCircle(r.center, s * 0.7f, s * 0.09f, Theme::disabled);
        c.text("?", r.center, s * 0.8f, Theme::disabled, Align::Center, true);
        return;
    }
    // Ribbon tails above the disc.
    Color ribbon = Theme::tomato;
    c.fillPolygon({o + Vec2{-s * 0.55f, s * 0.2f}, o + Vec2{-s * 0.15f, s * 1.1f}, o + Vec2{s * 0.1f, s * 1.1f},
                   o + Vec2{-s * 0.2f, s * 0.2f}},
                  ribbon);
    c.fillPolygon({o + Vec2{s * 0.55f, s * 0.2f}, o + Vec2{s * 0.15f, s * 1.1f}, o + Vec2{-s * 0.1f, s * 1.1f},
                   o + Vec2{s * 0.2f, s * 0.2f}},
                  ribbon.mix(Theme::ink, 0.15f));
    c.fillCircle(o + Vec2{0, -s * 0.05f}, s * 0.66f, m.dark);
    c.fillCircle(o, s * 0.66f, m.main);
    c.fillCircle(o + Vec2{-s * 0.12f, s * 0.12f}, s * 0.42f, m.light.withAlpha(150));
    c.text("★", o, s * 0.62f, m.dark, Align::Center, true);
}

// A ribbon banner: a band with folded ends, in the metal's colours.
void ribbon(Canvas& c, Rect r, const Metal& m) {
    const float h = r.size.y, w = r.size.x;
    const Vec2 o = r.center;
    const float band = h * 0.62f, tail = h * 0.5f;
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
    float s = std::min(r.size.x, r.size.y) / 2;
    c.fillCircle(r.center + Vec2{0, -s * 0.06f}, s * 0.92f, Theme::shadow);
    c.fillCircle(r.center, s * 0.92f, Color::rgb(0xF4F1EC));
    c.strokeCircle(r.center, s * 0.68f, s * 0.05f, Color::rgb(0xD8CFC4));
    c.text(std::to_string(day), r.center, s * 0.72f, Color::rgb(0xC2B5A6), Align::Center, true);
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
    for (int day = 1; day <= 9; ++day)
        addIfMissing(d, "campaign.slot." + std::to_string(day), [day](Canvas& c, Rect r) { slotPlate(c, r, day); });
    // Behind a campaign level: a festive night with snow, and a soft shadow under the board.
    addIfMissing(d, "campaign.game.bg", [](Canvas& c, Rect r) {
        c.fillRectGradient(r, Color::rgb(0x24476B), Color::rgb(0x6B3A55));
        const Vec2 o = r.center - r.size / 2;
        for (int i = 0; i < 70; ++i) {
            float fx = std::fmod(float(i) * 0.6180339f, 1.f), fy = std::fmod(float(i) * 0.4142135f + 0.13f, 1.f);
            float rad = 0.025f + 0.03f * std::fmod(float(i) * 0.318f, 1.f);
            c.fillCircle(o + Vec2{fx * r.size.x, fy * r.size.y}, rad, Color{255, 255, 255, 150});
        }
        c.fillRect({{r.center.x, o.y + 0.35f}, {r.size.x, 0.7f}}, Color{255, 255, 255, 210});
    });
    addIfMissing(d, "campaign.stage.shadow", [](Canvas& c, Rect r) {
        c.fillRoundRect(r, std::min(r.size.x, r.size.y) * 0.06f, Color::rgb(0x0E1A2A, 90));
    });
}

}  // namespace tarvo
