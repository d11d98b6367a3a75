#pragma once
// The board as the functions see it: grades written to the store and moved in the rank index,
// pages read from the store's ordering index by key, rank numbers from the rank index.
//
// A rank index shared with other processes (Redis) can lose moves or come back from an older
// copy: it is compared with the store and mended at start, soon after any error of the index
// or the store, and every healSeconds besides, on a thread of its own.

#include "CloudStore.h"
#include "FailureLog.h"
#include "RankIndex.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::server {

class Leaderboard {
public:
    using Result = CloudStore::Result;

    Leaderboard(CloudStore& store, RankIndex& index, double healSeconds = 60)
        : store_(store), index_(index), healSeconds_(healSeconds), indexFailures_("rank index: " + index.describe()) {}
    ~Leaderboard();
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    // Fills the rank index from the store when it is empty, or mends a shared one; false with
    // the reason in error.
    bool start(std::string& error);
    // Compares a shared index with the store and mends it now; false when either cannot be reached.
    bool heal();
    Result update(const std::string& uid, const std::string& name, long long level, double score);
    // Page `page` (from 0) of kPageSize entries with their ranks.
    Result page(long long page, std::vector<BoardEntry>& out);
    // The player's own entry with its rank; NotFound when it has no grade.
    Result grade(const std::string& uid, BoardEntry& out);
    // True when other processes move the index too (its pages change without a write here).
    bool shared() const { return index_.shared(); }

private:
    // Something failed: the index is compared with the store soon.
    void suspect();

    CloudStore& store_;
    RankIndex& index_;
    double healSeconds_;
    FailureLog indexFailures_;  // updates the index missed: logged once, then counted
    std::mutex healMutex_;  // one comparison at a time
    std::atomic<bool> suspect_{false};
    bool healFailing_ = false;  // under healMutex_: logged once until it works again
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread healer_;
    // Updates of one player in this process reach the index in the store's order; updates of
    // different players run in parallel (a store with one writer orders them itself).
    static constexpr size_t kStripes = 64;
    std::mutex writeMutex_[kStripes];
};

}  // namespace tarvo::server
