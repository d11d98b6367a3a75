// The turns of the group commit: a thread waiting for its group goes on once that group is
// written, never before, however the writes and the waits interleave; a lost wake-up would hang.

#include "CommitTurns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace tarvo::test {
namespace {

TEST(CommitTurnsTest, EveryWaiterGoesOnOnceItsGroupIsWrittenAndNotBefore) {
    constexpr uint64_t kGroups = 3000;
    constexpr int kWaiters = 12;
    server::CommitTurns turns;
    std::atomic<uint64_t> written{0};  // what the writer has said written, as the waiters may check
    std::atomic<int> early{0};
    std::vector<std::thread> waiters;
    for (int w = 0; w < kWaiters; ++w)
        waiters.emplace_back([&, w] {
            // Each waits for groups in turn, some ahead of the writer, some behind it; groups
            // that share a word (every eighth) are among them.
            std::mt19937 random(static_cast<unsigned>(w));
            for (uint64_t g = 1 + static_cast<uint64_t>(w); g <= kGroups; g += 1 + random() % 9) {
                turns.waitWritten(g);
                if (written.load() < g) ++early;
            }
        });
    std::thread writer([&] {
        std::mt19937 random(7);
        for (uint64_t g = 1; g <= kGroups; ++g) {
            if (random() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));  // real time: let them sleep
            written.store(g);
            turns.written(g);
        }
    });
    writer.join();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(early.load(), 0);
    EXPECT_EQ(turns.lastWritten(), kGroups);
    turns.waitWritten(0);  // nothing to wait for
}

}  // namespace
}  // namespace tarvo::test
