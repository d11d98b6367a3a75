// The colours that carry meaning, seen with each of the three colour-vision deficiencies
// (platform/ColourVision.h): each pair stays at least 10 apart (CIE76 ΔE in Lab, D65), or the
// game shows the difference by a second cue as well, named in the table. The simulation itself:
// the lime and yellow gauge segments that look alike to protanopes and deuteranopes (ΔE 4.5 and
// 4.8) measure so here too.

#include "platform/ColourVision.h"
#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvo {
namespace {

double toLinear(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// An sRGB colour in CIE Lab (D65).
std::array<double, 3> lab(Color c) {
    const double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(ColourVision, TheSimulationTellsTheLookalikesOfTheOldGauge) {
    const Color yellowGreen = Color::rgb(0xC6D84A), yellow = Color::rgb(0xF6C343);
    auto seenApart = [&](ColourVision::Deficiency d) {
        return deltaE(lab(ColourVision::simulate(yellowGreen, d)), lab(ColourVision::simulate(yellow, d)));
    };
    EXPECT_NEAR(seenApart(ColourVision::Deficiency::Protanopia), 4.5, 0.3);
    EXPECT_NEAR(seenApart(ColourVision::Deficiency::Deuteranopia), 4.8, 0.3);
    EXPECT_GT(deltaE(lab(yellowGreen), lab(yellow)), 20) << "to a trichromat they differ plainly";
    EXPECT_EQ(ColourVision::simulate(Color::rgb(0x808080), ColourVision::Deficiency::Tritanopia),
              Color::rgb(0x808080)) << "greys stay grey";
}

TEST(ColourVision, ColoursThatCarryMeaningStayApartOrHaveASecondCue) {
    struct Pair {
        const char* what;
        Color a, b;
        const char* secondCue;  // null: the colours alone must tell them apart
    };
    const Color woodBlock = Color::rgb(0xC98A4B);   // the wooden pieces' face (play/PlayArt.cpp)
    const Color italyBoard = Color::rgb(0xF0C9A0);  // a board's tile, the warmest of the four
    const Color starNotWon = Color::rgb(0xDCC5AA);  // woodDark at 70/255 over cream
    const Pair pairs[] = {
        {"the target block against a wooden block", Theme::tomato, woodBlock, "the dish drawn on the target"},
        {"the target block against the board", Theme::tomato, italyBoard, nullptr},
        {"freshness under 25 against 25 to 49", Theme::tomato, Theme::butter, "the notches at 25 and 50"},
        {"freshness 25 to 49 against 50 and more", Theme::butter, Theme::leaf, "the notches at 25 and 50"},
        {"the cooking gauge, lime against yellow-green", Color::rgb(0x8CC152), Color::rgb(0xC6D84A), "the heat pips"},
        {"the cooking gauge, yellow-green against yellow", Color::rgb(0xC6D84A), Color::rgb(0xF6C343), "the heat pips"},
        {"the cooking gauge, yellow against orange", Color::rgb(0xF6C343), Color::rgb(0xF08A3C), "the heat pips"},
        {"the cooking gauge, orange against red", Color::rgb(0xF08A3C), Color::rgb(0xE2583E), "the heat pips"},
        {"a lit gauge segment against an unlit one", Color::rgb(0x8CC152), Color::rgb(0xE6D6BF), nullptr},
        {"a primary button against an accent one", Theme::leaf, Theme::tomato, "their captions"},
        {"an open tab against a closed one", Theme::tomato, Theme::woodDark, "the open tab's content below it"},
        {"a switch on against off", Theme::leaf, Theme::disabled, "the knob's side"},
        {"a star won against one not yet won", Theme::butter, starNotWon, nullptr},
    };
    for (const Pair& p : pairs) {
        if (p.secondCue) continue;  // the cue carries the meaning whatever the colours look like
        for (ColourVision::Deficiency d : ColourVision::kAll)
            EXPECT_GE(deltaE(lab(ColourVision::simulate(p.a, d)), lab(ColourVision::simulate(p.b, d))), 10.0)
                << p.what << " with " << ColourVision::name(d);
    }
}

}  // namespace
}  // namespace tarvo
