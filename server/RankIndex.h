#pragma once
// An order-statistic index of the graded players, kept beside the store: the rank of a key and
// the key at a rank in logarithmic time. MemoryRankIndex keeps it in this process; RedisRankIndex
// keeps it in a Redis sorted set shared by several server processes.

#include "CloudStore.h"

#include <optional>
#include <string>

namespace tarvo::server {

class RankIndex {
public:
    enum class Result { Ok, Unavailable };

    virtual ~RankIndex() = default;
    // Moves a player from `before` (none when it was not ranked) to `now`.
    virtual Result put(const std::string& uid, const std::optional<RankKey>& before, const RankKey& now) = 0;
    // How many ranked keys come before `key` (0 for the best): the rank minus one.
    virtual Result countBefore(const std::string& uid, const RankKey& key, long long& out) = 0;
    // The key at a position (0 = best); none past the end.
    virtual Result keyAt(long long position, std::optional<RankKey>& out) = 0;
    // True when the index holds nothing and must be filled from the store.
    virtual Result empty(bool& out) = 0;
    // Fills the index from the store, replacing what it held.
    virtual Result rebuild(CloudStore& store) = 0;
    virtual std::string describe() const = 0;
    // True when the index lives outside the process and may come back empty (a restarted Redis).
    virtual bool shared() const { return false; }
    // Compares the index with the store and mends what differs (an index outside the process
    // may have lost moves, or come back from an older copy); `repaired` says what was mended
    // (empty when nothing differed).
    virtual Result reconcile(CloudStore& store, std::string& repaired) {
        (void)store;
        repaired.clear();
        return Result::Ok;
    }
};

}  // namespace tarvo::server
