// The shape fill on outlines that are not convex: the triangles cover the outline exactly (no
// piece outside it, none twice), and a star drawn on the software renderer keeps its notches empty.

#include "platform/SdlCanvas.h"
#include "platform/Triangulation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvo {
namespace {

constexpr float kPi = 3.14159265358979f;

std::vector<Vec2> star(Vec2 c, float outer, float inner, int tips = 5) {
    std::vector<Vec2> pts;
    for (int k = 0; k < 2 * tips; ++k) {
        float a = kPi / 2 + float(k) * kPi / float(tips);
        float r = (k % 2) ? inner : outer;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

double area(const std::vector<Vec2>& p) {
    double s = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) s += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return std::fabs(s) / 2;
}

bool inside(const std::vector<Vec2>& p, Vec2 q) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    return in;
}

std::vector<Vec2> reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

TEST(PolygonFill, TrianglesCoverEveryOutlineExactly) {
    struct Case {
        std::string what;
        std::vector<Vec2> points;
    };
    std::vector<Vec2> comb{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    std::vector<Vec2> circle;
    for (int k = 0; k < 28; ++k) circle.push_back({std::cos(float(k) * 2 * kPi / 28), std::sin(float(k) * 2 * kPi / 28)});
    const Case cases[] = {
        {"five-pointed star", star({0, 0}, 1, 0.45f)},
        {"star wound clockwise", reversed(star({3, -2}, 2, 0.9f))},
        {"eight-pointed thin star", star({0, 0}, 1, 0.2f, 8)},
        {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"comb", comb},
        {"flame", {{-0.5f, 0}, {-0.35f, 0.8f}, {-0.1f, 0.45f}, {0, 1.15f}, {0.15f, 0.5f}, {0.38f, 0.85f}, {0.5f, 0}}},
        {"straight corners and a doubled point", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}},
        {"circle", circle},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<int> idx = Triangulation::indices(c.points);
        ASSERT_EQ(idx.size() % 3, 0u) << c.what;
        double sum = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            std::vector<Vec2> tri{c.points[size_t(idx[t])], c.points[size_t(idx[t + 1])], c.points[size_t(idx[t + 2])]};
            double a = area(tri);
            sum += a;
            if (a < 1e-9) continue;
            Vec2 mid = (tri[0] + tri[1] + tri[2]) / 3;
            EXPECT_TRUE(inside(c.points, mid)) << c.what << ": triangle " << t / 3 << " lies outside the outline";
        }
        // Pieces outside or over each other would add up to more than the outline holds.
        EXPECT_NEAR(sum, area(c.points), 1e-4 * area(c.points)) << c.what;
    }
}

TEST(PolygonFill, DegenerateOutlinesDrawNothingAndNeverHang) {
    EXPECT_TRUE(Triangulation::indices({}).empty());
    EXPECT_TRUE(Triangulation::indices({{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(Triangulation::indices({{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());  // a line
    // A bow tie crosses itself: whatever is drawn, the call returns whole triangles.
    auto bow = Triangulation::indices({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(bow.size() % 3, 0u);
    // A pentagram turns one way at every corner but goes round twice: not convex.
    std::vector<Vec2> pentagram;
    for (int k = 0; k < 5; ++k) pentagram.push_back({std::cos(float(k) * 4 * kPi / 5), std::sin(float(k) * 4 * kPi / 5)});
    EXPECT_FALSE(Triangulation::convex(pentagram));
    EXPECT_TRUE(Triangulation::convex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST(PolygonFill, AStarKeepsItsNotchesEmptyAndItsPointsFilled) {
    View view;  // 540 x 960 pixels, 7.3125 world units wide
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, view.pixelWidth, view.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        SdlCanvas canvas(renderer);
        canvas.setView(view);
        canvas.clear(Color::rgb(0x000000));
        const float R = 3, r = 1.35f;
        canvas.fillPolygon(star({0, 0}, R, r), Color::rgb(0xFFFFFF));
        canvas.flush();  // the canvas batches shapes until asked
        SDL_RenderPresent(renderer);
        auto lit = [&](float radius, float angle) {
            Vec2 px = view.worldToScreen({radius * std::cos(angle), radius * std::sin(angle)});
            uint32_t v = static_cast<uint32_t*>(surface->pixels)[int(px.y) * (surface->pitch / 4) + int(px.x)];
            return (v & 0xFF) > 128;
        };
        EXPECT_TRUE(lit(0, 0)) << "the middle";
        for (int k = 0; k < 5; ++k) {
            float tip = kPi / 2 + float(k) * 2 * kPi / 5;
            EXPECT_TRUE(lit(R * 0.85f, tip)) << "point " << k;
            // Between two points, outside the inner ring: the notch.
            float notch = tip + kPi / 5;
            EXPECT_FALSE(lit(r * 1.6f, notch)) << "notch " << k;
            EXPECT_TRUE(lit(r * 0.8f, notch)) << "inside the inner ring by notch " << k;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace tarvo
