#include "cooking/KitchenArt.h"

#include "platform/Canvas.h"
#include "platform/Drawables.h"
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

std::vector<Vec2> starPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int k = 0; k < 10; ++k) {
        float a = float(M_PI) / 2 + float(k) * float(M_PI) / 5;
        float r = (k % 2) ? inner : outer;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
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
        addIfMissing(d, cs[i].icon, [p](Canvas& c, Rect r) {
            float s = std::min(r.size.x, r.size.y) / 2;
            c.fillCircle(r.center, s, p.cloth);
            c.fillRect({r.center - Vec2{s * 0.6f, 0}, {s * 0.6f, s * 1.4f}}, p.second);
            c.fillRect({r.center + Vec2{s * 0.6f, 0}, {s * 0.6f, s * 1.4f}}, p.main);
            c.strokeCircle(r.center, s, s * 0.12f, Theme::woodDark);
        });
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
        c.fillPolygon(starPoints(r.center + Vec2{0, -s * 0.06f}, s, s * 0.45f), Color::rgb(0xC98E1A));
        c.fillPolygon(starPoints(r.center, s, s * 0.45f), Theme::butter);
        c.fillPolygon(starPoints(r.center + Vec2{-s * 0.1f, s * 0.1f}, s * 0.35f, s * 0.15f), Color{255, 255, 255, 120});
    });
    addIfMissing(d, "ui.star.off", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillPolygon(starPoints(r.center, s, s * 0.45f), Theme::woodDark.withAlpha(70));
    });
    addIfMissing(d, "ui.hat", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        Vec2 o = r.center;
        c.fillRoundRect({o + Vec2{0, -s * 0.55f}, {s * 1.1f, s * 0.5f}}, s * 0.08f, Color::rgb(0xFFFFFF));
        c.strokeRoundRect({o + Vec2{0, -s * 0.55f}, {s * 1.1f, s * 0.5f}}, s * 0.08f, s * 0.06f, Theme::inkSoft);
        for (float dx : {-0.45f, 0.0f, 0.45f})
            c.fillCircle(o + Vec2{dx * s, s * 0.15f + (dx == 0 ? s * 0.2f : 0)}, s * 0.42f, Color::rgb(0xFFFFFF));
        c.strokeCircle(o + Vec2{0, s * 0.35f}, s * 0.42f, s * 0.04f, Theme::inkSoft.withAlpha(120));
    });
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
    addIfMissing(d, "ui.tab.inactive", [](Canvas& c, Rect r) {
        c.fillRoundRect(r, r.size.y * 0.3f, Theme::wood.withAlpha(150));
    });
    addIfMissing(d, "ui.tab.active", [](Canvas& c, Rect r) {
        c.fillRoundRect({r.center + Vec2{0, -0.05f}, r.size}, r.size.y * 0.3f, Theme::tomatoDark);
        c.fillRoundRect(r, r.size.y * 0.3f, Theme::tomato);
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
