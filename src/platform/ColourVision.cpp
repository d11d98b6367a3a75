/*
 * Shows how a colour looks with a colour vision deficiency, by mixing its channels through a 3 × 3
 * matrix in linear light. Each channel is decoded from sRGB, mixed and encoded again; alpha passes
 * through unchanged.
 */
#include "platform/ColourVision.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
using Matrix = double[3][3];
// Rows give the output red, green and blue. Each row sums to 1 within rounding, which keeps greys
// grey; edited values must preserve that.
constexpr Matrix kProtanopia = {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}};
constexpr Matrix kDeuteranopia = {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritanopia = {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                                {0.004733, 0.691367, 0.303900}};

const Matrix& matrixOf(ColourVision::Deficiency d) {
    switch (d) {
        case ColourVision::Deficiency::Protanopia: return kProtanopia;
        case ColourVision::Deficiency::Deuteranopia: return kDeuteranopia;
        case ColourVision::Deficiency::Tritanopia: break;
    }
    return kTritanopia;
}

double toLinear(uint8_t c) {
    const double v = c / 255.0;
    // Bytes up to 10 take the straight segment of the sRGB curve, the rest the power segment.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
uint8_t toSrgb(double v) {
    // Mixing can leave the 0 to 1 range: pure blue under protanopia gives red -0.204868, which
    // becomes 0.
    v = std::clamp(v, 0.0, 1.0);
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return uint8_t(std::lround(s * 255));
}
}  // namespace

// Pure red under protanopia mixes to 0.152286, 0.114503 and -0.003882, which encode to (109, 95,
// 0).
Color ColourVision::simulate(Color c, Deficiency d) {
    const Matrix& m = matrixOf(d);
    const double lin[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    uint8_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = toSrgb(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]);
    return Color{out[0], out[1], out[2], c.a};
}

const char* ColourVision::name(Deficiency d) {
    switch (d) {
        case Deficiency::Protanopia: return "protanopia";
        case Deficiency::Deuteranopia: return "deuteranopia";
        case Deficiency::Tritanopia: break;
    }
    return "tritanopia";
}

// Matches the exact lower-case spelling that name() returns; other text gives nullopt.
std::optional<ColourVision::Deficiency> ColourVision::byName(std::string_view n) {
    for (Deficiency d : kAll)
        if (n == name(d)) return d;
    return std::nullopt;
}

}  // namespace tarvo
