#pragma once
// The deadlines of an event thread's connections, earliest first: a binary heap whose entries
// know their place in it, so a deadline moves or goes in O(log n) and the earliest is read in
// O(1). An event thread then sleeps until its next deadline instead of scanning every connection.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo::server {

class DeadlineHeap {
public:
    using Clock = std::chrono::steady_clock;

    // A deadline, kept inside its owner; the owner's id is handed back when it is due.
    struct Entry {
        uint64_t owner = 0;
        Clock::time_point at = Clock::time_point::max();
        size_t slot = kNone;  // its place in the heap; kNone while it is not in it
    };
    static constexpr size_t kNone = SIZE_MAX;

    // Puts the entry in at `at`, or moves it there; time_point::max() takes it out.
    void set(Entry& e, Clock::time_point at);
    void remove(Entry& e);
    bool empty() const { return heap_.empty(); }
    size_t size() const { return heap_.size(); }
    // The earliest deadline (time_point::max() when there is none).
    Clock::time_point next() const { return heap_.empty() ? Clock::time_point::max() : heap_.front()->at; }
    // Takes out the earliest entry if it is due by `now`: its owner, or 0 when none is due.
    uint64_t popDue(Clock::time_point now);

private:
    void place(size_t slot, Entry* e);
    void up(size_t slot);
    void down(size_t slot);

    std::vector<Entry*> heap_;
};

}  // namespace tarvo::server
