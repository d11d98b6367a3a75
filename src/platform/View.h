#pragma once
// The view: the window's (or offscreen surface's) pixels and the world units they show. The
// visible width is always 7.3125 world units; the height follows the aspect. World origin is the
// centre of the view, y points up.

#include "platform/Geometry.h"

namespace tarvo {

struct View {
    static constexpr float kWorldWidth = 7.3125f;
    int pixelWidth = 540;
    int pixelHeight = 960;

    float pixelsPerUnit() const { return float(pixelWidth) / kWorldWidth; }
    float worldWidth() const { return kWorldWidth; }
    float worldHeight() const { return float(pixelHeight) / pixelsPerUnit(); }
    float halfHeight() const { return worldHeight() / 2; }
    Vec2 screenToWorld(Vec2 px) const {
        float ppu = pixelsPerUnit();
        return {(px.x - pixelWidth / 2.f) / ppu, (pixelHeight / 2.f - px.y) / ppu};
    }
    Vec2 worldToScreen(Vec2 w) const {
        float ppu = pixelsPerUnit();
        return {w.x * ppu + pixelWidth / 2.f, pixelHeight / 2.f - w.y * ppu};
    }
    // The world-to-pixel transform (y flipped).
    Affine worldToPixels() const {
        float ppu = pixelsPerUnit();
        return {ppu, 0, 0, -ppu, pixelWidth / 2.f, pixelHeight / 2.f};
    }
    Rect worldRect() const { return {{0, 0}, {worldWidth(), worldHeight()}}; }
};

}  // namespace tarvo
