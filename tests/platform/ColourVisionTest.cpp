// The colours that carry meaning, seen with each of the three colour-vision deficiencies
// (the simulation of Machado, Oliveira and Fernandes, 2009, at full severity): each pair stays at
// least 10 apart (CIE76 ΔE in Lab, D65), or the game shows the difference by a second cue as
// well, named in the table.

#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvo {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
struct Deficiency {
    const char* name;
    Matrix m;  // on linear RGB
};
const Deficiency kDeficiencies[] = {
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double toLinear(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The colour as seen with the deficiency, in CIE Lab.
std::array<double, 3> seenLab(Color c, const Matrix& m) {
    const double lin[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    double rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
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
        for (const Deficiency& d : kDeficiencies)
            EXPECT_GE(deltaE(seenLab(p.a, d.m), seenLab(p.b, d.m)), 10.0) << p.what << " with " << d.name;
    }
}

}  // namespace
}  // namespace tarvo
