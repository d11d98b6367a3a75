/*
 * Paints the backdrop from the view's world rectangle, back to front, and registers the gold coin
 * as a drawing function that scales with the shorter side of its box.
 */
#include "screens/Art.h"

#include "platform/Widgets.h"

namespace tarvo {

void drawBackground(Canvas& c, const View& v) {
    Rect all = v.worldRect();
    c.fillRectGradient(all, Color::rgb(0xFFEBCB), Color::rgb(0xF6CF9A));
    // Soft wall tiles.
    float tile = 0.9f;
    for (float y = -all.size.y / 2; y < all.size.y / 2; y += tile) {
        // Odd rows shift by half a tile, like brickwork. Adding 100 keeps the quotient positive,
        // so the cast rounds down: y = -5 gives 105 (shifted), y = -4.1 gives 106 (not).
        for (float x = -all.size.x / 2 + ((int((y + 100) / tile) % 2) ? tile / 2 : 0); x < all.size.x / 2; x += tile) {
            c.fillRoundRect({{x + tile / 2, y + tile / 2}, {tile * 0.92f, tile * 0.92f}}, 0.12f, Color{255, 255, 255, 28});
        }
    }
    // A wooden counter along the bottom.
    float h = 1.1f;
    c.fillRect({{0, -all.size.y / 2 + h / 2}, {all.size.x, h}}, Theme::wood);
    c.fillRect({{0, -all.size.y / 2 + h - 0.06f}, {all.size.x, 0.12f}}, Theme::woodDark);
}

void registerArt(Drawables& d) {
    d.add("ui.gold", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillCircle(r.center + Vec2{0, -s * 0.08f}, s * 0.95f, Color::rgb(0xB8860B));
        c.fillCircle(r.center, s * 0.95f, Theme::butter);
        c.strokeCircle(r.center, s * 0.7f, s * 0.1f, Color::rgb(0xE0A526));
        c.text("G", r.center, s * 0.9f, Color::rgb(0x7A4A0A), Align::Center, true);
    });
}

}  // namespace tarvo
