#pragma once
// K-weighted loudness of a mono clip over its whole length, in LUFS: the clip filtered by the
// standard's two stages (a high shelf near 1.7 kHz, a high pass near 38 Hz; coefficients worked
// out for the clip's own rate) and its mean square taken over every sample. No gating: the
// clips are short (the gated measure needs 400 ms blocks) and every sample of a clip is meant.
// Silence is -inf; a full-scale 1 kHz sine is about -3 LUFS.

#include <cstdint>
#include <vector>

namespace tarvo {

class Loudness {
public:
    static double lufs(const std::vector<float>& samples, int rate);
    static double lufs(const std::vector<int16_t>& samples, int rate);
};

}  // namespace tarvo
