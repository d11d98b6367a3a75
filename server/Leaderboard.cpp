/*
 * Answers ranking questions from two places: the store holds the grades, the index knows the order
 * of their keys. A write goes to the store first, then to the index. A page asks the index for the
 * key at an offset and reads rows from the store starting there. Failures that may leave a shared
 * index behind set suspect_, and the thread begun by start() responds with heal().
 */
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
    if (!index_.shared()) {
        // An unshared index that already holds entries is taken as it is; only an empty one is
        // filled.
        if (empty && index_.rebuild(store_) != RankIndex::Result::Ok) {
            error = index_.describe() + ": cannot be filled from " + store_.describe();
            return false;
        }
        return true;
    }
    if (!heal()) {
        error = index_.describe() + ": cannot be compared with " + store_.describe();
        return false;
    }
    healer_ = std::thread([this] {
        std::unique_lock lock(wakeMutex_);
        for (;;) {
            // Soon after a failure (and again while it lasts), else now and then.
            const auto wait = suspect_ ? std::chrono::milliseconds(500)
                                       : std::chrono::milliseconds(static_cast<long long>(healSeconds_ * 1000));
            wake_.wait_for(lock, wait, [this] { return stopping_ || suspect_.load(); });
            if (stopping_) return;
            // The wait above returns at once while suspect_ is set, so this pause paces the
            // retries and gathers a burst of failures into one comparison.
            if (suspect_) wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; });
            if (stopping_) return;
            // Released so that the destructor can set stopping_ during a comparison; the loop sees
            // it at the next wait.
            lock.unlock();
            heal();
            lock.lock();
        }
    });
    return true;
}

Leaderboard::~Leaderboard() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (healer_.joinable()) healer_.join();
}

void Leaderboard::suspect() {
    // Only the call that turns suspect_ on wakes the thread; later ones return here until heal()
    // clears it.
    if (!index_.shared() || suspect_.exchange(true)) return;
    wake_.notify_all();
}

bool Leaderboard::heal() {
    std::lock_guard lock(healMutex_);
    // Cleared before the comparison, so a failure reported while it runs sets it again and brings
    // another round.
    suspect_ = false;
    std::string repaired;
    if (index_.reconcile(store_, repaired) != RankIndex::Result::Ok) {
        suspect_ = true;
        if (!healFailing_)
            std::fprintf(stderr, "rank index: %s cannot be compared with the store yet; trying again\n",
                         index_.describe().c_str());
        healFailing_ = true;
        return false;
    }
    if (healFailing_ || !repaired.empty())
        std::fprintf(stderr, "rank index: %s compared with the store: %s\n", index_.describe().c_str(),
                     repaired.empty() ? "the same" : repaired.c_str());
    healFailing_ = false;
    return true;
}

Leaderboard::Result Leaderboard::update(const std::string& uid, const std::string& name, long long level,
                                        double score) {
    // Held across both the store write and the index move: otherwise two updates of one player
    // could reach the index in the opposite order and leave the older key there.
    std::lock_guard lock(writeMutex_[std::hash<std::string>{}(uid) % kStripes]);
    std::optional<RankKey> before;
    GradeRow after;
    const Result r = store_.updateGrade(uid, name, level, score, before, after);
    if (r != Result::Ok) {
        // The write may have reached the store all the same (a lost answer to a commit).
        if (r == Result::Unavailable) suspect();
        return r;
    }
    if (index_.put(uid, before, after.key) != RankIndex::Result::Ok) {
        indexFailures_.failed("missed a move; the grade is stored and ranked once the index is back");
        suspect();
        return Result::Unavailable;
    }
    indexFailures_.worked();
    return Result::Ok;
}

Leaderboard::Result Leaderboard::page(long long page, std::vector<BoardEntry>& out) {
    out.clear();
    // With 50 entries a page, page 2 would start at offset 100 and its rows be numbered from 101.
    const long long first = page * CloudStore::kPageSize;
    std::optional<RankKey> from;
    if (index_.keyAt(first, from) != RankIndex::Result::Ok) {
        suspect();
        return Result::Unavailable;
    }
    if (!from) {
        bool empty = false;
        // Asked for the first page only, since a later one may simply lie past the last grade.
        if (first == 0 && index_.shared() && index_.empty(empty) == RankIndex::Result::Ok && empty) {
            // A rank store that was emptied (restarted without its data) is mended at once.
            if (!heal()) return Result::Unavailable;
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
    // 41 players ahead give rank 42.
    if (index_.countBefore(uid, row.key, before) != RankIndex::Result::Ok) {
        suspect();
        return Result::Unavailable;
    }
    out = {before + 1, std::move(row.name), row.key.level, row.key.score};
    return Result::Ok;
}

}  // namespace tarvo::server
