#pragma once
// The board as the functions see it: grades written to the store and moved in the rank index,
// pages read from the store's ordering index by key, rank numbers from the rank index.

#include "CloudStore.h"
#include "RankIndex.h"

#include <mutex>
#include <string>
#include <vector>

namespace tarvo::server {

class Leaderboard {
public:
    using Result = CloudStore::Result;

    Leaderboard(CloudStore& store, RankIndex& index) : store_(store), index_(index) {}

    // Fills the rank index from the store when it is empty; false with the reason in error.
    bool start(std::string& error);
    Result update(const std::string& uid, const std::string& name, long long level, double score);
    // Page `page` (from 0) of kPageSize entries with their ranks.
    Result page(long long page, std::vector<BoardEntry>& out);
    // The player's own entry with its rank; NotFound when it has no grade.
    Result grade(const std::string& uid, BoardEntry& out);

private:
    // Fills an empty index again (a rank store that lost its data); false when it cannot.
    bool refill();

    CloudStore& store_;
    RankIndex& index_;
    // Updates of one player in this process reach the index in the store's order; updates of
    // different players run in parallel (a store with one writer orders them itself).
    static constexpr size_t kStripes = 64;
    std::mutex writeMutex_[kStripes];
};

}  // namespace tarvo::server
