#include "Leaderboard.h"

#include <cstdio>
#include <functional>

namespace tarvo::server {

bool Leaderboard::start(std::string& error) {
    bool empty = false;
    if (index_.empty(empty) != RankIndex::Result::Ok) {
        error = index_.describe() + ": cannot be reached";
        return false;
    }
    if (empty && index_.rebuild(store_) != RankIndex::Result::Ok) {
        error = index_.describe() + ": cannot be filled from " + store_.describe();
        return false;
    }
    return true;
}

bool Leaderboard::refill() {
    std::fprintf(stderr, "rank index: %s is empty; filling it from the store\n", index_.describe().c_str());
    return index_.rebuild(store_) == RankIndex::Result::Ok;
}

Leaderboard::Result Leaderboard::update(const std::string& uid, const std::string& name, long long level,
                                        double score) {
    std::lock_guard lock(writeMutex_[std::hash<std::string>{}(uid) % kStripes]);
    std::optional<RankKey> before;
    GradeRow after;
    const Result r = store_.updateGrade(uid, name, level, score, before, after);
    if (r != Result::Ok) return r;
    if (index_.put(uid, before, after.key) != RankIndex::Result::Ok) {
        std::fprintf(stderr, "rank index: %s cannot be reached; the grade is stored and ranked once it is back\n",
                     index_.describe().c_str());
        return Result::Unavailable;
    }
    return Result::Ok;
}

Leaderboard::Result Leaderboard::page(long long page, std::vector<BoardEntry>& out) {
    out.clear();
    const long long first = page * CloudStore::kPageSize;
    std::optional<RankKey> from;
    if (index_.keyAt(first, from) != RankIndex::Result::Ok) return Result::Unavailable;
    if (!from) {
        bool empty = false;
        if (first == 0 && index_.shared() && index_.empty(empty) == RankIndex::Result::Ok && empty) {
            // A rank store that was emptied (restarted without its data) is filled again.
            if (!refill()) return Result::Unavailable;
            if (index_.keyAt(first, from) != RankIndex::Result::Ok) return Result::Unavailable;
        }
        if (!from) return Result::Ok;
    }
    std::vector<GradeRow> rows;
    const Result r = store_.pageFrom(*from, CloudStore::kPageSize, rows);
    if (r != Result::Ok) return r;
    long long num = first;
    for (auto& row : rows) out.push_back({++num, std::move(row.name), row.key.level, row.key.score});
    return Result::Ok;
}

Leaderboard::Result Leaderboard::grade(const std::string& uid, BoardEntry& out) {
    GradeRow row;
    const Result r = store_.grade(uid, row);
    if (r != Result::Ok) return r;
    long long before = 0;
    if (index_.countBefore(uid, row.key, before) != RankIndex::Result::Ok) return Result::Unavailable;
    out = {before + 1, std::move(row.name), row.key.level, row.key.score};
    return Result::Ok;
}

}  // namespace tarvo::server
