/*
 * Totals, maxima and a list of times are gathered as frames are reported, and turned into means
 * and quantiles only when asked for. Skipped and held-back frames are just counted, so the means
 * and quantiles are over drawn frames alone. The launch moment is taken during static
 * initialisation, and the first presented frame is measured against it.
 */
#include "platform/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace tarvo {

namespace {
// Set while the program loads, before main runs.
const FrameStats::Clock::time_point kLaunch = FrameStats::Clock::now();
}  // namespace

FrameStats::Clock::time_point FrameStats::launchTime() { return kLaunch; }

void FrameStats::drawn(const DrawCounts& counts, double seconds, bool partly) {
    ++drawn_;
    if (partly) ++partly_;
    total_ += counts;
    last_ = counts;
    // Each figure keeps its own largest value, so the four maxima may come from different frames.
    max_.calls = std::max(max_.calls, counts.calls);
    max_.texturedTriangles = std::max(max_.texturedTriangles, counts.texturedTriangles);
    max_.plainTriangles = std::max(max_.plainTriangles, counts.plainTriangles);
    max_.pixels = std::max(max_.pixels, counts.pixels);
    times_.push_back(seconds);
}

void FrameStats::presented() {
    if (!firstPresent_) firstPresent_ = std::chrono::duration<double>(Clock::now() - kLaunch).count();
}

double FrameStats::frameTime(double q) const {
    if (times_.empty()) return 0;
    // nth_element reorders its input, so it works on a copy and times_ stays in drawing order.
    std::vector<double> t = times_;
    // Nearest rank: with 10 times, q 0.5 gives 4.5 + 0.5, index 5, and q 0.99 gives 8.91 + 0.5,
    // index 9. The min keeps the index within the list.
    size_t i = std::min(t.size() - 1, size_t(q * double(t.size() - 1) + 0.5));
    std::nth_element(t.begin(), t.begin() + long(i), t.end());
    return t[i];
}

void FrameStats::report(std::ostream& out) const {
    char line[200];
    std::snprintf(line, sizeof line,
                  "frames drawn: %llu (%llu of them only where they changed), skipped: %llu, held back: %llu\n",
                  (unsigned long long)drawn_, (unsigned long long)partly_, (unsigned long long)skipped_,
                  (unsigned long long)heldBack_);
    out << line;
    // Before any drawn frame the mean is 0 instead of a division by zero.
    auto mean = [&](double total) { return drawn_ ? total / double(drawn_) : 0.0; };
    std::snprintf(line, sizeof line, "draw calls per drawn frame: mean %.1f, max %d\n", mean(total_.calls), max_.calls);
    out << line;
    std::snprintf(line, sizeof line, "untextured triangles per drawn frame: mean %.1f, max %lld\n",
                  mean(double(total_.plainTriangles)), (long long)max_.plainTriangles);
    out << line;
    std::snprintf(line, sizeof line, "textured triangles per drawn frame: mean %.1f, max %lld\n",
                  mean(double(total_.texturedTriangles)), (long long)max_.texturedTriangles);
    out << line;
    std::snprintf(line, sizeof line, "pixels filled per drawn frame: mean %.0f, max %lld\n", mean(double(total_.pixels)),
                  (long long)max_.pixels);
    out << line;
    std::snprintf(line, sizeof line, "frame time of drawn frames: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                  frameTime(0.5) * 1e3, frameTime(0.99) * 1e3, frameTime(1.0) * 1e3);
    out << line;
    if (firstPresent_) {
        std::snprintf(line, sizeof line, "first frame presented %.0f ms after launch\n", *firstPresent_ * 1e3);
        out << line;
    } else {
        out << "first frame presented: never\n";
    }
}

}  // namespace tarvo
