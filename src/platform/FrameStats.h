#pragma once
// What the frame loop did, for `--frame-stats`: frames drawn, skipped (nothing visible changed)
// and held back (ambient motion drawn every other frame), the renderer's geometry calls, triangles (untextured and textured) and pixels filled
// per drawn frame, the time a drawn frame took from its
// start to its present (p50, p99, max), and how long after launch the first frame was shown.

#include "platform/DrawCounts.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

namespace tarvo {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    // A drawn frame: what it handed the renderer, its time, and whether only the part that changed
    // was drawn.
    void drawn(const DrawCounts& counts, double seconds, bool partly = false);
    void skipped() { ++skipped_; }
    // A frame that changed only in places, left to the next one (ambient motion runs at 30 a second).
    void heldBack() { ++heldBack_; }
    // The first presented frame; later calls change nothing.
    void presented();

    uint64_t drawnFrames() const { return drawn_; }
    uint64_t skippedFrames() const { return skipped_; }
    uint64_t heldBackFrames() const { return heldBack_; }
    // Drawn frames that were drawn only where they changed.
    uint64_t partlyDrawnFrames() const { return partly_; }
    int lastDrawCalls() const { return last_.calls; }
    int maxDrawCalls() const { return max_.calls; }
    // The last drawn frame's counts, and the largest of each over all drawn frames.
    const DrawCounts& last() const { return last_; }
    const DrawCounts& max() const { return max_; }
    // The q-quantile (0..1) of the drawn frames' times, in seconds; 0 before any.
    double frameTime(double q) const;
    // Seconds from the launch of the program to the first presented frame, once there was one.
    std::optional<double> firstPresent() const { return firstPresent_; }

    // The figures as a few lines of text.
    void report(std::ostream& out) const;

    // When the program was loaded (the earliest moment the game can measure from).
    static Clock::time_point launchTime();

private:
    uint64_t drawn_ = 0;
    uint64_t skipped_ = 0;
    uint64_t heldBack_ = 0;
    uint64_t partly_ = 0;
    DrawCounts total_, last_, max_;
    std::vector<double> times_;
    std::optional<double> firstPresent_;
};

}  // namespace tarvo
