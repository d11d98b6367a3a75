// A pop-up fading in or out keeps its shapes' textures: each shape is copied from the texture of
// its own colours, fainter, instead of being filled as triangles in a new colour every frame, and
// looks as the faded triangles do.

#include "platform/SdlCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tarvo {
namespace {

// One software renderer on its own picture, with shapes cached or not.
struct Picture {
    explicit Picture(bool cached) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, view.pixelWidth, view.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        canvas = std::make_unique<SdlCanvas>(renderer);
        canvas->cacheShapes(cached);
    }
    ~Picture() {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // A card with a badge and a gradient at this opacity; what went to the renderer.
    DrawCounts draw(float opacity) {
        canvas->setView(view);
        canvas->setOpacity(1);
        canvas->clear(Color::rgb(0x406080));
        canvas->setOpacity(opacity);
        canvas->fillRoundRect({{0, 0}, {5, 3}}, 0.4f, Color::rgb(0xF5E6C8));
        canvas->fillCircle({1.5f, 1}, 0.7f, Color::rgb(0xD04030, 200));
        canvas->fillRectGradient({{0, -2}, {4, 1}}, Color::rgb(0xFFFFFF), Color::rgb(0x000000, 128));
        canvas->flush();
        SDL_RenderFlush(renderer);
        return canvas->takeCounts();
    }
    uint32_t at(size_t i) const { return static_cast<const uint32_t*>(surface->pixels)[i]; }

    View view;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
};

TEST(FadingShape, IsCopiedFromTheTextureOfItsOwnColours) {
    Picture triangles(false), copied(true);
    ASSERT_TRUE(triangles.canvas && copied.canvas);
    for (float opacity : {1.f, 0.8f, 0.5f, 0.25f}) {
        SCOPED_TRACE(opacity);
        triangles.draw(opacity);
        const DrawCounts counts = copied.draw(opacity);
        EXPECT_EQ(counts.plainTriangles, 0) << "shapes filled as triangles";
        EXPECT_GT(counts.texturedTriangles, 0) << "the shapes were copied";
        // A faded alpha and a copy's alpha lowered by the same share round alike but for one step;
        // the triangles blend twice on the seams inside a translucent shape, the copy once.
        size_t differ = 0, pixels = size_t(copied.view.pixelWidth) * size_t(copied.view.pixelHeight);
        for (size_t i = 0; i < pixels; ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int((triangles.at(i) >> shift) & 255) - int((copied.at(i) >> shift) & 255)) > 2) {
                    ++differ;
                    break;
                }
        EXPECT_LE(differ, pixels / 500) << differ << " pixels differ";
    }
}

}  // namespace
}  // namespace tarvo
