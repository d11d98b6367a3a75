#include "cooking/KitchenArt.h"

#include "platform/Canvas.h"
#include "platform/Drawables.h"
#include "platform/Shapes.h"
#include "platform/Widgets.h"
#include "progress/Config.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarvo {

namespace {

struct Palette {
    Color main, second, cloth;
};

// Tablecloth colours per cuisine, by display order.
Palette paletteOf(size_t idx) {
    static const Palette p[] = {
        {Color::rgb(0xD9472B), Color::rgb(0x5E9E3A), Color::rgb(0xFFF1DE)},  // red and basil
        {Color::rgb(0xC8323C), Color::rgb(0x2E2A28), Color::rgb(0xFFF7EE)},  // lacquer red and ink
        {Color::rgb(0x3C5FA8), Color::rgb(0xD9472B), Color::rgb(0xF4F1FF)},  // blue and red
    };
    return p[idx % 3];
}

void drawLock(Canvas& c, Vec2 at, float s, Color body) {
    c.strokeCircle(at + Vec2{0, s * 0.28f}, s * 0.28f, s * 0.1f, Theme::woodDark);
    c.fillRoundRect({at - Vec2{0, s * 0.12f}, {s * 0.8f, s * 0.6f}}, s * 0.1f, body);
    c.fillCircle(at - Vec2{0, s * 0.08f}, s * 0.08f, Theme::woodDark);
    c.fillRect({at - Vec2{0, s * 0.2f}, {s * 0.06f, s * 0.16f}}, Theme::woodDark);
}

void drawTile(Canvas& c, Rect r, const Palette& p, int kind /*0 normal, 1 gift, 2 locked*/) {
    float rad = std::min(r.size.x, r.size.y) * 0.14f;
    c.fillRoundRect({r.center + Vec2{0, -0.06f}, r.size}, rad, Theme::shadow);
    Color fill = kind == 2 ? Color::rgb(0xE2CDB3) : p.cloth;
    c.fillRoundRect(r, rad, fill);
    // Gingham border strip along the top.
    float stripe = r.size.y * 0.16f;
    Rect band{{r.center.x, r.center.y + r.size.y / 2 - stripe / 2}, {r.size.x, stripe}};
    c.fillRoundRect(band, rad * 0.7f, kind == 2 ? Theme::inkSoft : p.main);
    int checks = 6;
    for (int i = 0; i < checks; i += 2) {
        float w = r.size.x / checks;
        c.fillRect({{r.center.x - r.size.x / 2 + w * (i + 0.5f), band.center.y}, {w * 0.9f, stripe * 0.5f}},
                   Color{255, 255, 255, 90});
    }
    c.strokeRoundRect(r, rad, r.size.x * 0.025f, kind == 2 ? Theme::inkSoft : p.main.mix(Theme::woodDark, 0.3f));
    // A plate.
    float plate = std::min(r.size.x, r.size.y) * 0.28f;
    Vec2 pc = r.center + Vec2{0, -r.size.y * 0.02f};
    c.fillCircle(pc, plate, kind == 2 ? Color::rgb(0xD4BC9F) : Color::rgb(0xFFFFFF));
    c.strokeCircle(pc, plate * 0.78f, plate * 0.05f, kind == 2 ? Theme::inkSoft : p.second.withAlpha(150));
    if (kind == 1) {  // a ribbon for gift dishes
        c.fillRect({pc, {r.size.x * 0.08f, r.size.y * 0.9f}}, Theme::butter.withAlpha(200));
        c.fillRect({pc, {r.size.x * 0.9f, r.size.y * 0.07f}}, Theme::butter.withAlpha(200));
    }
    if (kind == 2) drawLock(c, pc, plate * 1.1f, Theme::butter);
}

void drawCloth(Canvas& c, Rect r, const Palette& p) {
    c.fillRect(r, p.cloth);
    float cell = 0.6f;
    int nx = int(r.size.x / cell) + 2, ny = int(r.size.y / cell) + 2;
    Vec2 o = r.center - r.size / 2;
    for (int i = 0; i < nx; i += 2)
        c.fillRect({{o.x + cell * (i + 0.5f), r.center.y}, {cell, r.size.y}}, p.main.withAlpha(38));
    for (int j = 0; j < ny; j += 2)
        c.fillRect({{r.center.x, o.y + cell * (j + 0.5f)}, {r.size.x, cell}}, p.main.withAlpha(38));
}

// The part of the disc (centre o, radius rad) between x0 and x1: one stripe of a round flag.
std::vector<Vec2> discBand(Vec2 o, float rad, float x0, float x1) {
    std::vector<Vec2> pts;
    constexpr int kSteps = 48;
    for (int k = 0; k < kSteps; ++k) {
        float a = float(k) * 2 * float(M_PI) / kSteps;
        pts.push_back({o.x + rad * std::cos(a), o.y + rad * std::sin(a)});
    }
    // Cut the disc at both edges of the band (a convex outline stays convex).
    auto cut = [](const std::vector<Vec2>& in, float x, bool keepRight) {
        std::vector<Vec2> out;
        auto keeps = [&](Vec2 q) { return keepRight ? q.x >= x : q.x <= x; };
        for (size_t i = 0; i < in.size(); ++i) {
            Vec2 a = in[i], b = in[(i + 1) % in.size()];
            if (keeps(a)) out.push_back(a);
            if (keeps(a) != keeps(b)) {
                float t = (x - a.x) / (b.x - a.x);
                out.push_back({x, a.y + (b.y - a.y) * t});
            }
        }
        return out;
    };
    return cut(cut(pts, x0, true), x1, false);
}

// A country's flag in a round wooden frame, the hoist on the left; everything stays inside the
// frame. Italy and France are vertical tricolours, Japan a red disc on white; any other country
// wears its tablecloth colours.
void drawFlag(Canvas& c, Rect r, const std::string& country, const Palette& p) {
    const float s = std::min(r.size.x, r.size.y) / 2;
    const Vec2 o = r.center;
    const float in = s * 0.94f;  // the stripes end under the frame
    c.fillCircle(o + Vec2{0, -s * 0.06f}, s, Theme::shadow);
    auto tricolour = [&](Color hoist, Color middle, Color fly) {
        const float third = 2 * in / 3;
        c.fillPolygon(discBand(o, in, o.x - in, o.x - in + third), hoist);
        c.fillPolygon(discBand(o, in, o.x - in + third, o.x + in - third), middle);
        c.fillPolygon(discBand(o, in, o.x + in - third, o.x + in), fly);
    };
    if (country == "Italy") {
        tricolour(Color::rgb(0x159447), Color::rgb(0xF7F4EE), Color::rgb(0xD6323B));
    } else if (country == "France") {
        tricolour(Color::rgb(0x2450A0), Color::rgb(0xF7F4EE), Color::rgb(0xE3413A));
    } else if (country == "Japan") {
        c.fillCircle(o, in, Color::rgb(0xF7F4EE));
        c.fillCircle(o, in * 0.5f, Color::rgb(0xC8213A));
    } else {
        tricolour(p.second, p.cloth, p.main);
    }
    // A soft shine across the top, then the frame.
    c.fillPolygon(discBand(o + Vec2{0, in * 0.3f}, in * 0.55f, o.x - in * 0.4f, o.x + in * 0.4f), Color{255, 255, 255, 28});
    c.strokeCircle(o, s, s * 0.12f, Theme::woodDark);
}

// A white chef's hat: a puffed crown over a pleated band, filled and shaded, with a soft outline
// so it reads on cream paper as well as on wood.
void drawHat(Canvas& c, Rect r) {
    const float s = std::min(r.size.x, r.size.y) / 2;
    const Vec2 o = r.center;
    const Color white = Color::rgb(0xFFFFFF), shade = Color::rgb(0xE4E6EA), pleat = Color::rgb(0xD3D6DC),
                edge = Color::rgb(0x9C8B7A);
    struct Puff {
        Vec2 at;
        float rad;
    };
    const Puff puffs[] = {{{-s * 0.45f, s * 0.12f}, s * 0.4f}, {{s * 0.45f, s * 0.12f}, s * 0.4f}, {{0, s * 0.36f}, s * 0.5f}};
    const Rect join{o + Vec2{0, -s * 0.05f}, {s * 1.2f, s * 0.5f}};
    const Rect band{o + Vec2{0, -s * 0.58f}, {s * 1.04f, s * 0.46f}};
    const float w = s * 0.07f;  // outline width
    // The outline: every part a little larger, in the edge colour, under the fill.
    for (const Puff& p : puffs) c.fillCircle(o + p.at, p.rad + w, edge);
    c.fillRect({join.center, join.size + Vec2{w * 2, 0}}, edge);
    c.fillRoundRect({band.center, band.size + Vec2{w * 2, w * 2}}, s * 0.1f + w, edge);
    // The crown, shaded towards its lower right.
    for (const Puff& p : puffs) c.fillCircle(o + p.at, p.rad, shade);
    c.fillRect(join, shade);
    for (const Puff& p : puffs) c.fillCircle(o + p.at + Vec2{-p.rad * 0.12f, p.rad * 0.12f}, p.rad * 0.86f, white);
    c.fillRect({join.center + Vec2{-s * 0.06f, s * 0.04f}, join.size - Vec2{s * 0.2f, s * 0.16f}}, white);
    // The band and its pleats.
    c.fillRoundRect(band, s * 0.1f, white);
    c.fillRect({band.center + Vec2{0, -band.size.y * 0.3f}, {band.size.x - s * 0.1f, band.size.y * 0.25f}}, shade);
    for (float dx : {-0.3f, 0.0f, 0.3f})
        c.line(band.center + Vec2{dx * s, -band.size.y * 0.36f}, band.center + Vec2{dx * s, band.size.y * 0.36f}, s * 0.04f,
               pleat);
}

void addIfMissing(Drawables& d, const std::string& name, Drawables::Draw fn) {
    if (!name.empty() && !d.has(name)) d.add(name, std::move(fn));
}

}  // namespace

void registerKitchenArt(Drawables& d, const Config& config) {
    const auto& cs = config.countries;
    for (size_t i = 0; i < cs.size(); ++i) {
        Palette p = paletteOf(i);
        addIfMissing(d, cs[i].menuItemBgNormal, [p](Canvas& c, Rect r) { drawTile(c, r, p, 0); });
        addIfMissing(d, cs[i].menuItemBgGift, [p](Canvas& c, Rect r) { drawTile(c, r, p, 1); });
        addIfMissing(d, cs[i].menuItemBgLock, [p](Canvas& c, Rect r) { drawTile(c, r, p, 2); });
        addIfMissing(d, cs[i].bg, [p](Canvas& c, Rect r) { drawCloth(c, r, p); });
        std::string country = cs[i].name;
        addIfMissing(d, cs[i].icon, [p, country](Canvas& c, Rect r) { drawFlag(c, r, country, p); });
    }
    for (size_t i = 0; i < config.playerLevels.size(); ++i) {
        int n = int(i) + 1;
        addIfMissing(d, config.playerLevels[i].icon, [n](Canvas& c, Rect r) {
            float s = std::min(r.size.x, r.size.y) / 2;
            c.fillPolygon({r.center + Vec2{-s * 0.5f, 0}, r.center + Vec2{-s * 0.2f, -s},
                           r.center + Vec2{0, -s * 0.6f}, r.center + Vec2{s * 0.2f, -s},
                           r.center + Vec2{s * 0.5f, 0}},
                          Theme::tomato);
            c.fillCircle(r.center + Vec2{0, s * 0.2f}, s * 0.72f, Theme::butter);
            c.strokeCircle(r.center + Vec2{0, s * 0.2f}, s * 0.72f, s * 0.1f, Color::rgb(0xC98E1A));
            c.text(std::to_string(n), r.center + Vec2{0, s * 0.2f}, s * 0.7f, Theme::woodDark, Align::Center, true);
        });
    }
    addIfMissing(d, "ui.star.on", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillPolygon(Shapes::star(r.center + Vec2{0, -s * 0.06f}, s, s * 0.45f), Color::rgb(0xC98E1A));
        c.fillPolygon(Shapes::star(r.center, s, s * 0.45f), Theme::butter);
        c.fillPolygon(Shapes::star(r.center + Vec2{-s * 0.1f, s * 0.1f}, s * 0.35f, s * 0.15f), Color{255, 255, 255, 120});
    });
    addIfMissing(d, "ui.star.off", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillPolygon(Shapes::star(r.center, s, s * 0.45f), Theme::woodDark.withAlpha(70));
    });
    addIfMissing(d, "ui.hat", drawHat);
    addIfMissing(d, "ui.lock", [](Canvas& c, Rect r) {
        drawLock(c, r.center, std::min(r.size.x, r.size.y), Theme::butter);
    });
    auto arrow = [](bool right) {
        return [right](Canvas& c, Rect r) {
            float s = std::min(r.size.x, r.size.y) / 2;
            c.fillCircle(r.center + Vec2{0, -s * 0.08f}, s, Theme::tomatoDark);
            c.fillCircle(r.center, s, Theme::tomato);
            float k = right ? 1.f : -1.f;
            c.fillPolygon({r.center + Vec2{k * s * 0.5f, 0}, r.center + Vec2{-k * s * 0.3f, s * 0.5f},
                           r.center + Vec2{-k * s * 0.3f, -s * 0.5f}},
                          Theme::cream);
        };
    };
    addIfMissing(d, "ui.btn.prev", arrow(false));
    addIfMissing(d, "ui.btn.next", arrow(true));
    // The tab pictures serve two shapes: laid over a wide tab (the backpack's) they are the tab's
    // face, the open one in tomato; in a small square beside a tab's caption (the achievements')
    // they are its mark, a ticked tomato disc on the open tab and an empty ring on the other.
    auto wide = [](Rect r) { return r.size.x > r.size.y * 1.8f; };
    addIfMissing(d, "ui.tab.inactive", [wide](Canvas& c, Rect r) {
        if (wide(r)) {
            c.fillRoundRect(r, r.size.y * 0.3f, Theme::woodDark.withAlpha(235));  // dark enough under cream
            return;
        }
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillCircle(r.center, s * 0.8f, Theme::cream);
        c.strokeCircle(r.center, s * 0.8f, s * 0.16f, Theme::wood);
    });
    addIfMissing(d, "ui.tab.active", [wide](Canvas& c, Rect r) {
        if (wide(r)) {
            c.fillRoundRect({r.center + Vec2{0, -0.05f}, r.size}, r.size.y * 0.3f, Theme::tomatoDark);
            c.fillRoundRect(r, r.size.y * 0.3f, Theme::tomato);
            return;
        }
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillCircle(r.center + Vec2{0, -s * 0.08f}, s * 0.9f, Theme::tomatoDark);
        c.fillCircle(r.center, s * 0.9f, Theme::tomato);
        Vec2 a = r.center + Vec2{-s * 0.42f, 0}, b = r.center + Vec2{-s * 0.1f, -s * 0.32f},
             e = r.center + Vec2{s * 0.45f, s * 0.35f};
        c.line(a, b, s * 0.2f, Theme::cream);
        c.line(b, e, s * 0.2f, Theme::cream);
        c.fillCircle(b, s * 0.1f, Theme::cream);
    });
    for (int k = 0; k < 2; ++k) {
        addIfMissing(d, "ui.prop.frame." + std::to_string(k), [k](Canvas& c, Rect r) {
            float rad = std::min(r.size.x, r.size.y) * 0.2f;
            c.fillRoundRect(r, rad, k ? Color::rgb(0xFFE3A3) : Color::rgb(0xFFF4E0));
            c.strokeRoundRect(r, rad, r.size.x * 0.06f, k ? Theme::butter : Theme::wood);
        });
    }
}

}  // namespace tarvo
