// The shape textures are filled by TriangleFill instead of the software renderer: both must put
// the same colour on the same pixels, edges, corners cut to whole pixels, shapes hanging over the
// target's sides and colour gradients included.

#include "platform/TriangleFill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tarvo {
namespace {

constexpr int kW = 48, kH = 40;

class TriangleFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(surface_);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_TRUE(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // as a shape's texture is filled
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // The shape filled both ways over a cleared picture; the number of pixels that differ.
    int differences(const std::vector<TriangleFill::Vertex>& v, const std::vector<int>& idx) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        std::vector<SDL_Vertex> sv;
        for (const auto& p : v) sv.push_back({{p.x, p.y}, {p.r, p.g, p.b, p.a}, {0, 0}});
        SDL_RenderGeometry(renderer_, nullptr, sv.data(), int(sv.size()), idx.data(), int(idx.size()));
        SDL_RenderFlush(renderer_);

        std::vector<uint32_t> ours(size_t(kW) * kH, 0);
        TriangleFill::fill({ours.data(), kW, kH, kW}, v.data(), idx.data(), int(idx.size()));
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differ += static_cast<const uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x] != ours[size_t(y * kW + x)];
        return differ;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(TriangleFillTest, FillsThePixelsTheSoftwareRendererFills) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-8, kW + 8), y(-8, kH + 8);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        auto vertex = [&] {
            return TriangleFill::Vertex{x(random), y(random), uint8_t(channel(random)), uint8_t(channel(random)),
                                        uint8_t(channel(random)), uint8_t(channel(random))};
        };
        std::vector<TriangleFill::Vertex> v{vertex(), vertex(), vertex()};
        if (round % 2) v[1] = {v[1].x, v[1].y, v[0].r, v[0].g, v[0].b, v[0].a}, v[2] = {v[2].x, v[2].y, v[0].r, v[0].g, v[0].b, v[0].a};
        if (round % 5 == 0) v[2].y = v[1].y;  // a flat top or bottom: the rule for pixels on an edge
        ASSERT_EQ(differences(v, {0, 1, 2}), 0);
    }
}

TEST_F(TriangleFillTest, AFanFillsEachPixelOnce) {
    // A circle as the canvas fans it: the shared edges inside, where the rule for pixels on an
    // edge decides which triangle takes them, and the outline's edges in every direction.
    std::vector<TriangleFill::Vertex> v;
    const float cx = 20.3f, cy = 17.6f;
    for (int k = 0; k < 28; ++k) {
        const float a = float(k) * 6.2831853f / 28;
        v.push_back({cx + 15.2f * std::cos(a), cy + 12.7f * std::sin(a), 200, 120, 40, 128});
    }
    std::vector<int> idx;
    for (int k = 1; k + 1 < 28; ++k) idx.insert(idx.end(), {0, k, k + 1});
    EXPECT_EQ(differences(v, idx), 0);
}

}  // namespace
}  // namespace tarvo
