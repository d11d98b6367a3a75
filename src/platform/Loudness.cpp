/*
 * Measures a clip's loudness by running its samples through two filters in series and averaging
 * the squares of the result. Both overloads of lufs go through measure and differ only in the
 * scale applied to the samples. The filters are built afresh on each call with zeroed history, so
 * one clip does not affect the next.
 */
#include "platform/Loudness.h"

#include <cmath>
#include <limits>

namespace tarvo {

namespace {
constexpr double kPi = 3.14159265358979323846;

// One biquad, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves on before the newer overwrites it, so the order counts.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The first stage: the head's high shelf (+4 dB above about 1.7 kHz).
Biquad shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    // Dividing by a0 makes the leading feedback coefficient 1, which step relies on by never
    // dividing.
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The second stage: a high pass near 38 Hz.
Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

template <typename Sample>
double measure(const std::vector<Sample>& samples, int rate, double scale) {
    if (samples.empty() || rate <= 0) return -std::numeric_limits<double>::infinity();
    Biquad a = shelf(rate), b = highPass(rate);
    double sum = 0;
    for (Sample s : samples) {
        const double z = b.step(a.step(double(s) * scale));
        sum += z * z;
    }
    const double meanSquare = sum / double(samples.size());
    // Silence would put zero into the logarithm.
    if (meanSquare <= 0) return -std::numeric_limits<double>::infinity();
    // A mean square of 1 gives -0.691, and 0.1 gives -10.691.
    return -0.691 + 10.0 * std::log10(meanSquare);
}
}  // namespace

double Loudness::lufs(const std::vector<float>& samples, int rate) { return measure(samples, rate, 1.0); }

// The scale maps -32768 to exactly -1.
double Loudness::lufs(const std::vector<int16_t>& samples, int rate) { return measure(samples, rate, 1.0 / 32768.0); }

}  // namespace tarvo
