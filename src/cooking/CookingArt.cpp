/*
 * Draws the cooking pictures from plain shapes and emoji and registers them by name.
 * registerCookingArt walks the picture lists of the config, then a fixed set of names, and pairs
 * each name with a callback that holds its index or level by value. The drawings measure from the
 * centre of the rectangle they get, with y growing upward, and scale with its size. Later shapes
 * cover earlier ones, so the order of the calls within a drawing is part of the picture.
 */
#include "cooking/CookingArt.h"

#include "platform/Canvas.h"
#include "platform/Drawables.h"
#include "platform/Layout.h"
#include "platform/Widgets.h"
#include "progress/Config.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace tarvo {

namespace {

// Skips an empty name and one already taken. Art registered earlier therefore wins, and a sprite
// that the config lists twice keeps the look of its first place.
void addIfMissing(Drawables& d, const std::string& name, Drawables::Draw fn) {
    if (!name.empty() && !d.has(name)) d.add(name, std::move(fn));
}

// Half the shorter side, the unit s of most drawings. A rectangle of 2 by 1 gives 0.5, so a
// picture keeps its proportions in the middle of the longer side and is not stretched.
float half(Rect r) { return std::min(r.size.x, r.size.y) / 2; }

// Gauge colours from a gentle simmer to a roaring boil.
Color gaugeColor(int i) {
    static const Color c[] = {Color::rgb(0x8CC152), Color::rgb(0xC6D84A), Color::rgb(0xF6C343),
                              Color::rgb(0xF08A3C), Color::rgb(0xE2583E)};
    // The clamp lets the config list more segments than there are colours: a sixth one (i = 5)
    // gets the colour of the fifth.
    return c[std::clamp(i, 0, 4)];
}

// `base` is the middle of the flame's foot and `s` the width of that foot; the highest tip stands
// 1.15 s above it. The lighter core comes second and stays inside the outer flame, with a foot of
// 0.56 s and a tip at 0.7 s.
void drawFlame(Canvas& c, Vec2 base, float s) {
    c.fillPolygon({base + Vec2{-s * 0.5f, 0}, base + Vec2{-s * 0.35f, s * 0.8f}, base + Vec2{-s * 0.1f, s * 0.45f},
                   base + Vec2{0, s * 1.15f}, base + Vec2{s * 0.15f, s * 0.5f}, base + Vec2{s * 0.38f, s * 0.85f},
                   base + Vec2{s * 0.5f, 0}},
                  Color::rgb(0xF08A3C));
    c.fillPolygon({base + Vec2{-s * 0.28f, 0}, base + Vec2{-s * 0.12f, s * 0.45f}, base + Vec2{0, s * 0.7f},
                   base + Vec2{s * 0.12f, s * 0.42f}, base + Vec2{s * 0.28f, 0}},
                  Theme::butter);
}

void drawStove(Canvas& c, Rect r) {
    float s = half(r);
    Vec2 o = r.center;
    c.fillRoundRect({o + Vec2{0, -s * 0.78f}, {s * 2.0f, s * 0.32f}}, s * 0.06f, Color::rgb(0x5B5F66));
    c.fillRoundRect({o + Vec2{0, -s * 0.7f}, {s * 1.5f, s * 0.1f}}, s * 0.04f, Color::rgb(0x2E3136));
    // The feet stand at -0.66 s and the tips reach about -0.34 s (0.28 × 1.15 = 0.32 higher). The
    // pan and the pot are placed to overlap this range.
    for (float dx : {-0.45f, -0.15f, 0.15f, 0.45f}) drawFlame(c, o + Vec2{dx * s, -s * 0.66f}, s * 0.28f);
}

void drawPan(Canvas& c, Rect r) {
    float s = half(r);
    Vec2 o = r.center;
    // The stove goes first so that the pan, whose rim spans -0.55 s to -0.05 s, hides the tips of
    // the flames.
    drawStove(c, r);
    // The pan: a dark rim, its oiled inside, a wooden handle.
    c.fillRoundRect({o + Vec2{s * 1.05f, -s * 0.18f}, {s * 0.9f, s * 0.16f}}, s * 0.08f, Theme::woodDark);
    c.fillRoundRect({o + Vec2{s * 1.2f, -s * 0.18f}, {s * 0.55f, s * 0.12f}}, s * 0.06f, Theme::wood);
    // The rim follows the handle because its right end at 0.8 s has to cover the handle's start at
    // 0.6 s; the handle itself runs on to 1.5 s, past the edge of a square rectangle.
    c.fillRoundRect({o + Vec2{0, -s * 0.3f}, {s * 1.6f, s * 0.5f}}, s * 0.24f, Color::rgb(0x2E3136));
    c.fillRoundRect({o + Vec2{0, -s * 0.16f}, {s * 1.5f, s * 0.26f}}, s * 0.13f, Color::rgb(0x4A4F57));
    c.fillRoundRect({o + Vec2{-s * 0.3f, -s * 0.12f}, {s * 0.5f, s * 0.08f}}, s * 0.04f, Color{255, 255, 255, 50});
}

void drawSteam(Canvas& c, Rect r) {
    float s = half(r);
    // Translucent, so the puffs look denser where they overlap.
    Color w{255, 255, 255, 150};
    c.fillCircle(r.center + Vec2{-s * 0.3f, -s * 0.2f}, s * 0.45f, w);
    c.fillCircle(r.center + Vec2{s * 0.25f, 0}, s * 0.5f, w);
    c.fillCircle(r.center + Vec2{0, s * 0.35f}, s * 0.4f, w);
}

void drawPot(Canvas& c, Rect r) {
    float s = half(r);
    Vec2 o = r.center;
    drawStove(c, r);
    // Spans -0.6 s to 0.3 s and so covers the flames down to a thin strip above the stove.
    c.fillRoundRect({o + Vec2{0, -s * 0.15f}, {s * 1.4f, s * 0.9f}}, s * 0.16f, Color::rgb(0xC8323C));
    c.fillRoundRect({o + Vec2{0, -s * 0.32f}, {s * 1.4f, s * 0.12f}}, s * 0.04f, Color::rgb(0x9E2630));
    c.fillRoundRect({o + Vec2{-s * 0.8f, s * 0.1f}, {s * 0.3f, s * 0.14f}}, s * 0.07f, Color::rgb(0x2E2A28));
    c.fillRoundRect({o + Vec2{s * 0.8f, s * 0.1f}, {s * 0.3f, s * 0.14f}}, s * 0.07f, Color::rgb(0x2E2A28));
}

void drawPotLid(Canvas& c, Rect r) {
    float s = half(r);
    c.fillRoundRect({r.center, {s * 1.6f, s * 0.3f}}, s * 0.15f, Color::rgb(0x9E2630));
    c.fillCircle(r.center + Vec2{0, s * 0.25f}, s * 0.14f, Color::rgb(0x2E2A28));
}

void drawWok(Canvas& c, Rect r) {
    float s = half(r);
    Vec2 o = r.center;
    c.fillPolygon({o + Vec2{-s * 0.95f, s * 0.1f}, o + Vec2{s * 0.95f, s * 0.1f}, o + Vec2{s * 0.5f, -s * 0.45f},
                   o + Vec2{-s * 0.5f, -s * 0.45f}},
                  Color::rgb(0x2E3136));
    c.fillRect({o + Vec2{0, s * 0.08f}, {s * 1.9f, s * 0.08f}}, Color::rgb(0x6B7079));
    // Its inner end lies at -0.95 s, exactly the left corner of the wok's rim; a change to either
    // needs the other changed too.
    c.fillRoundRect({o + Vec2{-s * 1.25f, s * 0.12f}, {s * 0.6f, s * 0.14f}}, s * 0.07f, Theme::woodDark);
}

void drawOven(Canvas& c, Rect r) {
    float s = half(r);
    Vec2 o = r.center;
    c.fillRoundRect({o, {s * 1.9f, s * 1.7f}}, s * 0.14f, Color::rgb(0xE9E4DC));
    c.strokeRoundRect({o, {s * 1.9f, s * 1.7f}}, s * 0.14f, s * 0.05f, Color::rgb(0x8A8F96));
    // The front is stacked without overlap: the door ends at 0.325 s, its bar spans 0.37 s to 0.47
    // s and the knobs begin at 0.56 s.
    for (float dx : {-0.6f, -0.2f, 0.2f, 0.6f}) c.fillCircle(o + Vec2{dx * s, s * 0.65f}, s * 0.09f, Color::rgb(0x5B5F66));
    c.fillRoundRect({o + Vec2{0, -s * 0.15f}, {s * 1.5f, s * 0.95f}}, s * 0.1f, Color::rgb(0x3A2A20));
    // Partly transparent, so the dark door beneath tones the orange down.
    c.fillRoundRect({o + Vec2{0, -s * 0.15f}, {s * 1.3f, s * 0.75f}}, s * 0.08f, Color::rgb(0xF08A3C, 200));
    c.fillRoundRect({o + Vec2{0, s * 0.42f}, {s * 1.1f, s * 0.1f}}, s * 0.05f, Color::rgb(0x8A8F96));
}

void drawRays(Canvas& c, Rect r) {
    float s = half(r);
    for (int k = 0; k < 12; ++k) {
        // One ray starts every 30 degrees and is about 13 degrees wide (pi / 14), which leaves a
        // gap of about 17 before the next. Odd rays are fainter.
        float a0 = float(k) * float(M_PI) / 6, a1 = a0 + float(M_PI) / 14;
        c.fillPolygon({r.center, r.center + Vec2{s * std::cos(a0), s * std::sin(a0)},
                       r.center + Vec2{s * std::cos(a1), s * std::sin(a1)}},
                      Theme::butter.withAlpha(k % 2 ? 110 : 170));
    }
    c.fillCircle(r.center, s * 0.3f, Color{255, 250, 230, 160});
}

void drawPlate(Canvas& c, Rect r) {
    float s = half(r);
    // Lowered by 0.06 s and a little larger than the plate, so only a crescent shows below it,
    // down to 1.04 s against the plate's 0.96 s.
    c.fillCircle(r.center + Vec2{0, -s * 0.06f}, s * 0.98f, Theme::shadow);
    c.fillCircle(r.center, s * 0.96f, Color::rgb(0xFFFFFF));
    c.strokeCircle(r.center, s * 0.72f, s * 0.04f, Color::rgb(0xE2D6C4));
    c.strokeCircle(r.center, s * 0.94f, s * 0.03f, Theme::wood.withAlpha(120));
}

// One segment of a gauge: a rounded pill, lit in its colour or dark.
void drawSegment(Canvas& c, Rect r, int i, bool on) {
    float rad = std::min(r.size.x, r.size.y) * 0.3f;
    Rect body{r.center, {r.size.x * 0.92f, r.size.y * 0.8f}};
    c.fillRoundRect({body.center + Vec2{0, -r.size.y * 0.05f}, body.size}, rad, Theme::shadow);
    c.fillRoundRect(body, rad, on ? gaugeColor(i) : Color::rgb(0xE6D6BF));
    if (on)
        c.fillRoundRect({body.center + Vec2{0, body.size.y * 0.2f}, {body.size.x * 0.8f, body.size.y * 0.22f}}, rad * 0.5f,
                        Color{255, 255, 255, 90});
    c.strokeRoundRect(body, rad, r.size.y * 0.05f, on ? gaugeColor(i).mix(Theme::woodDark, 0.35f) : Theme::wood.withAlpha(120));
    // Its heat in pips as well as in colour (the lime and yellow ones look alike to many eyes).
    if (on) {
        const float pip = body.size.y * 0.13f;
        // Segment i carries i + 1 pips, so i = 2 shows three. Unlike the colour the count is not
        // clamped: segments that share the last colour still differ in pips.
        for (int k = 0; k <= i; ++k)
            c.fillCircle(rowAt(k, i + 1, pip * 3.f, body.center + Vec2{0, -body.size.y * 0.12f}), pip,
                         Theme::woodDark.withAlpha(170));
    }
}

void drawMarrow(Canvas& c, Rect r, bool on) {
    float s = half(r);
    Rect track{r.center, {s * 2.0f, s * 1.0f}};
    c.fillRoundRect(track, s * 0.5f, on ? Theme::leaf : Theme::disabled);
    c.strokeRoundRect(track, s * 0.5f, s * 0.06f, on ? Theme::leafDark : Theme::inkSoft);
    // Half of s is the centre of the track's rounded end, whose radius is also 0.5 s, so a knob of
    // 0.42 s keeps an even margin of 0.08 s around that end.
    Vec2 knob = r.center + Vec2{on ? s * 0.5f : -s * 0.5f, 0};
    c.fillCircle(knob + Vec2{0, -s * 0.05f}, s * 0.44f, Theme::shadow);
    c.fillCircle(knob, s * 0.42f, Theme::cream);
    c.emoji("🦴", knob, s * 0.5f);
}

struct CookerLook {
    const char* key;
    const char* glyph;
    Color tint;
};

// Chosen by position and not by key: the first cooker in the config's cookerUpgrade gets the first
// look here, so both lists have to stay in the same order.
const CookerLook kCookers[] = {
    {"pantry", "🧺", Color::rgb(0x6FA84B)},
    {"register", "💰", Color::rgb(0xF6C343)},
    {"oven", "🔥", Color::rgb(0xE2583E)},
    {"fridge", "🧊", Color::rgb(0x6CA6CD)},
};

void drawCooker(Canvas& c, Rect r, const CookerLook& look, int level) {
    float s = half(r);
    // The disc grows more solid with the level, from alpha 60 at level 0 to 210 at level 5. The
    // cap also keeps the sum within uint8_t: level 7 would give 270 and wrap to 14.
    c.fillCircle(r.center, s * 0.86f, look.tint.withAlpha(uint8_t(60 + 30 * std::min(level, 5))));
    c.emoji(look.glyph, r.center + Vec2{0, s * 0.08f}, s * 1.05f);
    // Level pips along the bottom.
    for (int k = 0; k < level; ++k) {
        // Centres the row for any count: level 3 puts pips at -0.3 s, 0 and 0.3 s, level 2 at
        // -0.15 s and 0.15 s. Level 0 draws none.
        float x = (float(k) - float(level - 1) / 2) * s * 0.3f;
        c.fillCircle(r.center + Vec2{x, -s * 0.78f}, s * 0.11f, Theme::butter);
        c.strokeCircle(r.center + Vec2{x, -s * 0.78f}, s * 0.11f, s * 0.03f, Color::rgb(0xC98E1A));
    }
}

// Slot pictures grow richer with the level: wood, then copper, silver and gold rims.
Color rimOf(int level) {
    static const Color c[] = {Theme::wood, Color::rgb(0xC0703A), Color::rgb(0xB8860B), Color::rgb(0xA9B2BC),
                              Color::rgb(0xD4A017), Color::rgb(0xE8B923)};
    // Level 0 is the plain wood rim; levels above 5 keep the last colour.
    return c[std::clamp(level, 0, 5)];
}

void drawStoryBg(Canvas& c, Rect r, int idx) {
    struct Look {
        Color sky, ground;
        const char* glyphs[4];
    };
    static const Look looks[] = {
        {Color::rgb(0xFFD9A8), Color::rgb(0xB5763C), {"🏠", "🔑", "🧑‍🍳", "🌤️"}},
        {Color::rgb(0xFFC6C6), Color::rgb(0x6B8E4E), {"🗾", "🍣", "✉️", "🌸"}},
        {Color::rgb(0xC9D8FF), Color::rgb(0x7A6A8E), {"🍷", "🥐", "🥖", "🌙"}},
    };
    // A story beyond the third reuses the third look, so a longer list of plots still gets a
    // background.
    const Look& l = looks[std::clamp(idx, 0, 2)];
    c.fillRectGradient(r, l.sky, l.sky.mix(Theme::cream, 0.6f));
    // Covers the bottom 30 % of the picture: centred at -0.35 of the height, it reaches from -0.5
    // to -0.2.
    Rect ground{r.center + Vec2{0, -r.size.y * 0.35f}, {r.size.x, r.size.y * 0.3f}};
    c.fillRectGradient(ground, l.ground, l.ground.mix(Theme::woodDark, 0.4f));
    float s = half(r);
    // Positions follow the rectangle's width and height while sizes follow s, so a wide picture
    // spreads the emoji apart without enlarging them. Their order in `glyphs` fixes their place: 3
    // is in the sky, 0 the large one on the left, 2 on the right and 1 the small one low in the
    // middle.
    c.emoji(l.glyphs[3], r.center + Vec2{r.size.x * 0.32f, r.size.y * 0.3f}, s * 0.45f);
    c.emoji(l.glyphs[0], r.center + Vec2{-r.size.x * 0.2f, -r.size.y * 0.05f}, s * 0.9f);
    c.emoji(l.glyphs[2], r.center + Vec2{r.size.x * 0.22f, -r.size.y * 0.12f}, s * 0.7f);
    c.emoji(l.glyphs[1], r.center + Vec2{r.size.x * 0.02f, -r.size.y * 0.32f}, s * 0.35f);
}

}  // namespace

// The config is read only during this call. The callbacks are kept by the registry and may run
// long after, so they capture copies of an index, a level or a look, and no reference to the
// config or to a loop variable.
void registerCookingArt(Drawables& d, const Config& config) {
    const auto& on = config.cookingActiveBg;
    const auto& off = config.cookingNotActiveBg;
    for (size_t i = 0; i < on.size(); ++i)
        addIfMissing(d, on[i], [i](Canvas& c, Rect r) { drawSegment(c, r, int(i), true); });
    // Unlit segments share one appearance: the index affects only the lit colour and the pips.
    for (size_t i = 0; i < off.size(); ++i)
        addIfMissing(d, off[i], [i](Canvas& c, Rect r) { drawSegment(c, r, int(i), false); });
    const auto& ups = config.cookerUpgrade;
    for (size_t k = 0; k < ups.size(); ++k)
        for (size_t L = 0; L < ups[k].level.size(); ++L) {
            // Wraps round after four, so a fifth cooker would look like the first.
            CookerLook look = kCookers[k % 4];
            // Levels count from 0 here, so the first sprite of a cooker has no pips and the second
            // has one.
            int level = int(L);
            addIfMissing(d, ups[k].level[L].sprite, [look, level](Canvas& c, Rect r) { drawCooker(c, r, look, level); });
        }
    const auto& lv = config.cookerUpgradeLevels;
    for (size_t L = 0; L < lv.size(); ++L) {
        int level = int(L);
        addIfMissing(d, lv[L].sprite, [level](Canvas& c, Rect r) {
            float rad = std::min(r.size.x, r.size.y) * 0.22f;
            c.fillRoundRect({r.center + Vec2{0, -r.size.y * 0.04f}, r.size}, rad, Theme::shadow);
            // The face takes a hint of the same colour as the rim, so both change together with
            // the level.
            c.fillRoundRect(r, rad, Theme::cream.mix(rimOf(level), 0.18f));
            c.strokeRoundRect(r, rad, r.size.x * 0.05f, rimOf(level));
        });
    }
    const auto& act = config.cookerUpgradeActiveLevelImg;
    for (size_t L = 0; L < act.size(); ++L) {
        int level = int(L);
        addIfMissing(d, act[L], [level](Canvas& c, Rect r) {
            float rad = std::min(r.size.x, r.size.y) * 0.24f;
            // This picture is two outlines and no fill, so whatever has been drawn beneath it
            // stays visible: a strong outer frame, then a thinner one at 0.9 of the size in the
            // level's rim colour.
            c.strokeRoundRect(r, rad, r.size.x * 0.08f, Theme::tomato);
            c.strokeRoundRect({r.center, r.size * 0.9f}, rad * 0.9f, r.size.x * 0.03f, rimOf(level).withAlpha(200));
        });
    }
    const auto& plots = config.plots;
    for (size_t i = 0; i < plots.size(); ++i) {
        int idx = int(i);
        addIfMissing(d, plots[i].bg, [idx](Canvas& c, Rect r) { drawStoryBg(c, r, idx); });
    }
    addIfMissing(d, "cook.pan", drawPan);
    addIfMissing(d, "cook.steam", drawSteam);
    addIfMissing(d, "cook.pot", drawPot);
    addIfMissing(d, "cook.pot.lid", drawPotLid);
    addIfMissing(d, "cook.wok", drawWok);
    addIfMissing(d, "cook.oven", drawOven);
    addIfMissing(d, "cook.stove", drawStove);
    addIfMissing(d, "cook.rays", drawRays);
    addIfMissing(d, "cook.glow", [](Canvas& c, Rect r) {
        float s = half(r);
        // Ten faint discs of shrinking radius make a soft falloff: the outer ring is covered once,
        // at about 5 % opacity, while the centre lies under all ten and reaches roughly 43 %.
        for (int k = 10; k >= 1; --k) c.fillCircle(r.center, s * float(k) / 10.f, Color::rgb(0xF6C343, 14));
    });
    addIfMissing(d, "cook.plate", drawPlate);
    // The foot is lowered by 0.55 s so that the flame, 1.15 s tall, ends at 0.6 s and sits nearly
    // centred.
    addIfMissing(d, "cook.flame", [](Canvas& c, Rect r) { drawFlame(c, r.center - Vec2{0, half(r) * 0.55f}, half(r)); });
    addIfMissing(d, "ui.cook.marrow.off", [](Canvas& c, Rect r) { drawMarrow(c, r, false); });
    addIfMissing(d, "ui.cook.marrow.on", [](Canvas& c, Rect r) { drawMarrow(c, r, true); });
    addIfMissing(d, "ui.cook.target", [](Canvas& c, Rect r) {
        float s = half(r);
        // A marker that points up, its tip on the upper edge at s.
        c.fillPolygon({r.center + Vec2{0, s}, r.center + Vec2{-s * 0.7f, -s * 0.4f}, r.center + Vec2{s * 0.7f, -s * 0.4f}},
                      Theme::tomato);
    });
    addIfMissing(d, "ui.upgrade.badge", [](Canvas& c, Rect r) {
        float s = half(r);
        c.fillCircle(r.center, s, Theme::tomato);
        c.strokeCircle(r.center, s, s * 0.15f, Theme::cream);
        c.fillPolygon({r.center + Vec2{0, s * 0.6f}, r.center + Vec2{-s * 0.5f, 0}, r.center + Vec2{s * 0.5f, 0}},
                      Theme::cream);
        // The stem of the upward arrow ends at 0.025 s, slightly inside the head that starts at 0,
        // so no seam shows between them.
        c.fillRect({r.center + Vec2{0, -s * 0.25f}, {s * 0.35f, s * 0.55f}}, Theme::cream);
    });
    addIfMissing(d, "ui.upgrade.card", [](Canvas& c, Rect r) {
        float rad = std::min(r.size.x, r.size.y) * 0.15f;
        // Narrower than its rectangle, so a square one still gives an upright card.
        // "ui.refresh.card" repeats these proportions, and the two match only as long as both are
        // changed together.
        Rect card{r.center, {r.size.x * 0.72f, r.size.y * 0.95f}};
        c.fillRoundRect({card.center + Vec2{0, -r.size.y * 0.04f}, card.size}, rad, Theme::shadow);
        c.fillRoundRect(card, rad, Color::rgb(0x553C7A));
        c.strokeRoundRect({card.center, card.size * 0.88f}, rad * 0.8f, r.size.x * 0.03f, Theme::butter);
        c.emoji("🔧", card.center + Vec2{0, r.size.y * 0.06f}, card.size.x * 0.55f);
        c.text("+1", card.center - Vec2{0, r.size.y * 0.3f}, r.size.y * 0.16f, Theme::butter, Align::Center, true);
    });
    addIfMissing(d, "ui.refresh.card", [](Canvas& c, Rect r) {
        float rad = std::min(r.size.x, r.size.y) * 0.15f;
        Rect card{r.center, {r.size.x * 0.72f, r.size.y * 0.95f}};
        c.fillRoundRect({card.center + Vec2{0, -r.size.y * 0.04f}, card.size}, rad, Theme::shadow);
        c.fillRoundRect(card, rad, Theme::leaf);
        c.strokeRoundRect({card.center, card.size * 0.88f}, rad * 0.8f, r.size.x * 0.03f, Theme::cream);
        c.emoji("🔄", card.center, card.size.x * 0.6f);
    });
    // These names count from 1, so the wood colour of level 0 does not occur here.
    for (int L = 1; L <= 5; ++L) {
        addIfMissing(d, "ui.upgrade.light." + std::to_string(L), [L](Canvas& c, Rect r) {
            float s = half(r);
            int rays = 6 + 2 * L;
            for (int k = 0; k < rays; ++k) {
                // Each ray fills half of its share of the circle, whatever the count. L = 1 has 8
                // rays, one every 45 degrees and 22.5 wide; L = 5 has 16, one every 22.5 degrees
                // and 11.25 wide.
                float a0 = float(k) * 2 * float(M_PI) / float(rays), a1 = a0 + float(M_PI) / float(rays);
                c.fillPolygon({r.center, r.center + Vec2{s * std::cos(a0), s * std::sin(a0)},
                               r.center + Vec2{s * std::cos(a1), s * std::sin(a1)}},
                              rimOf(L).withAlpha(150));
            }
            c.fillCircle(r.center, s * 0.45f, Color{255, 248, 220, 200});
        });
    }
    addIfMissing(d, "ui.rain.cloud", [](Canvas& c, Rect r) {
        float s = half(r);
        Color cloud = Color::rgb(0xE8F1F8), rim = Color::rgb(0x9FB8CC);
        for (int k = 0; k < 5; ++k) {
            // Five streaks at -0.56 s to 0.56 s, 0.28 s apart; the lower end of each leans 0.08 s
            // to the left.
            float x = (float(k) - 2) * s * 0.28f;
            c.line(r.center + Vec2{x, -s * 0.3f}, r.center + Vec2{x - s * 0.08f, -s * 0.75f}, s * 0.06f,
                   Color::rgb(0x6CA6CD));
        }
        // Two passes: all three puffs are first drawn 0.04 s larger in the rim colour, then all
        // three in the cloud colour. The second pass paints over the rims inside the cloud and
        // leaves one outer contour; rim and fill puff by puff would leave arcs across it.
        for (auto [dx, dy, rr] : {std::tuple{-0.45f, 0.0f, 0.38f}, {0.0f, 0.2f, 0.5f}, {0.45f, 0.0f, 0.38f}})
            c.fillCircle(r.center + Vec2{dx * s, dy * s + s * 0.1f}, rr * s + s * 0.04f, rim);
        // Has to hold the same offsets and radii as the pass above, or the contour becomes uneven.
        for (auto [dx, dy, rr] : {std::tuple{-0.45f, 0.0f, 0.38f}, {0.0f, 0.2f, 0.5f}, {0.45f, 0.0f, 0.38f}})
            c.fillCircle(r.center + Vec2{dx * s, dy * s + s * 0.1f}, rr * s, cloud);
    });
    addIfMissing(d, "ui.rain.drop", [](Canvas& c, Rect r) {
        float s = half(r);
        c.fillPolygon({r.center + Vec2{0, s}, r.center + Vec2{-s * 0.45f, -s * 0.2f}, r.center + Vec2{s * 0.45f, -s * 0.2f}},
                      Color::rgb(0x6CA6CD, 200));
        // At the triangle's base, -0.2 s, this circle is about 0.47 s wide to each side, just more
        // than the triangle's 0.45 s, so the corners disappear and the outline stays round.
        c.fillCircle(r.center + Vec2{0, -s * 0.3f}, s * 0.48f, Color::rgb(0x6CA6CD, 200));
    });
}

}  // namespace tarvo
