/*
 * Groups failures into runs: failed() opens a run and counts under the mutex, and a success closes
 * it through endRun().
 */
#include "FailureLog.h"

#include <cstdio>

namespace tarvo::server {

void FailureLog::failed(const std::string& reason) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    ++total_;
    if (!failing_) {
        failing_ = true;
        // Drops the previous run's count, including the increment just above.
        total_ = 1;
        sinceLine_ = 0;
        lastLine_ = now;
        std::string line = subject_ + ": " + reason;
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    ++sinceLine_;
    // Checked only when a failure arrives: with `every_` 10, failures 3 s and 12 s after the first
    // give one line, 2 more in 12 s.
    if (std::chrono::duration<double>(now - lastLine_).count() >= every_) {
        std::fprintf(stderr, "%s: %lld more failures in %.0f s\n", subject_.c_str(), sinceLine_,
                     std::chrono::duration<double>(now - lastLine_).count());
        sinceLine_ = 0;
        lastLine_ = now;
    }
}

void FailureLog::endRun() {
    std::lock_guard lock(mutex_);
    // Several successes may see the flag before one takes the lock; the later ones stop here.
    if (!failing_) return;
    failing_ = false;
    std::fprintf(stderr, "%s: works again after %lld failures\n", subject_.c_str(), total_);
}

}  // namespace tarvo::server
