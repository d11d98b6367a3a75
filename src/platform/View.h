#pragma once
// The view: the window's (or offscreen surface's) pixels and the world units they show. The
// picture is always 7.3125 × 13 world units (9:16), scaled to fit the pixels and centred: a
// window of another shape shows bars beside or above and below it. World origin is the centre of
// the picture, y points up.

#include "platform/Geometry.h"

#include <algorithm>

namespace tarvo {

struct View {
    static constexpr float kWorldWidth = 7.3125f;
    static constexpr float kWorldHeight = 13.0f;
    int pixelWidth = 540;
    int pixelHeight = 960;

    bool operator==(const View&) const = default;

    float pixelsPerUnit() const {
        return std::max(1e-6f, std::min(float(pixelWidth) / kWorldWidth, float(pixelHeight) / kWorldHeight));
    }
    float worldWidth() const { return kWorldWidth; }
    float worldHeight() const { return kWorldHeight; }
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

    // The picture's pixels: left, top, width, height, whole pixels (what the bars leave).
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool contains(Vec2 p) const { return p.x >= float(x) && p.x < float(x + w) && p.y >= float(y) && p.y < float(y + h); }
    };
    PixelRect picture() const {
        float ppu = pixelsPerUnit();
        int w = std::min(pixelWidth, int(kWorldWidth * ppu + 0.5f));
        int h = std::min(pixelHeight, int(kWorldHeight * ppu + 0.5f));
        return {(pixelWidth - w) / 2, (pixelHeight - h) / 2, w, h};
    }
    // Whether a pixel position lies on the picture (not on a bar).
    bool inPicture(Vec2 px) const { return picture().contains(px); }
};

}  // namespace tarvo
