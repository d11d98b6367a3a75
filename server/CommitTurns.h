#pragma once
// The turns of groups committed one after another: each group has a number, written in order,
// and the threads of a group (its leader waiting for the group before it, its members waiting
// for their own) sleep until that group is written. A written group wakes its sleepers with
// one system call, whatever their number, and none when nobody sleeps; the threads of later
// groups sleep on other words and are not woken by it.

#include <atomic>
#include <cstdint>

namespace tarvo::server {

class CommitTurns {
public:
    // Returns once every group up to `group` is written (at once for group 0).
    void waitWritten(uint64_t group);
    // Group `group`, the one after the last written, is written: its sleepers go on.
    void written(uint64_t group);
    uint64_t lastWritten() const { return written_.load(std::memory_order_acquire); }

private:
    // Groups share these words in turn; a sleeper woken for another group sleeps again.
    static constexpr int kChannels = 8;
    struct alignas(64) Channel {
        std::atomic<uint32_t> word{0};     // changes at every group written on it
        std::atomic<uint32_t> sleeping{0}; // threads asleep (or falling asleep) on it
    };
    std::atomic<uint64_t> written_{0};
    Channel channels_[kChannels];
};

}  // namespace tarvo::server
