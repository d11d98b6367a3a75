#pragma once
// The log lines of a back end that keeps failing: while it is away every call fails the same
// way, and a line per call would flood the log (a few seconds of outage, thousands of lines).
// The first failure is logged with its reason; while the failures last, one line at most every
// `every` seconds counts them; the first success after them says how many there were in all.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace tarvo::server {

class FailureLog {
public:
    // `subject` names the back end in each line, for instance "store: postgresql://u:***@h/db".
    explicit FailureLog(std::string subject, double every = 10) : subject_(std::move(subject)), every_(every) {}
    FailureLog(const FailureLog&) = delete;
    FailureLog& operator=(const FailureLog&) = delete;

    // One more failure and its reason ("cannot be reached: ..."): the first of a run is logged
    // with it, the others counted.
    void failed(const std::string& reason);
    // A call worked: ends a run of failures with its count. Costs one atomic read otherwise.
    void worked() {
        if (failing_.load(std::memory_order_relaxed)) endRun();
    }

private:
    using Clock = std::chrono::steady_clock;
    void endRun();

    const std::string subject_;
    const double every_;
    std::atomic<bool> failing_{false};
    std::mutex mutex_;
    long long total_ = 0;       // failures in this run
    long long sinceLine_ = 0;   // failures since the last line
    Clock::time_point lastLine_{};
};

}  // namespace tarvo::server
