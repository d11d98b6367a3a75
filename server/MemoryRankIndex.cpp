#include "MemoryRankIndex.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace tarvo::server {

size_t MemoryRankIndex::removedBefore(size_t i) const {
    size_t sum = 0;
    // Cell k counts the removals in the stretch ending at k whose length is k's lowest set bit,
    // and each step clears that bit. For i = 6 the sum is cell 6 (positions 4 and 5) plus cell 4
    // (positions 0 to 3).
    for (size_t k = i; k > 0; k &= k - 1) sum += fenwick_[k];
    return sum;
}

void MemoryRankIndex::markRemoved(size_t i) {
    removed_[i] = true;
    ++removedCount_;
    // The unsigned ~k + 1 is minus k, so each step adds the lowest set bit. With 8 keys, removing
    // position 4 raises cells 5, 6 and 8. The caller makes sure the key was not marked before, or
    // it would count twice.
    for (size_t k = i + 1; k < fenwick_.size(); k += k & (~k + 1)) ++fenwick_[k];
}

void MemoryRankIndex::mergeIfLarge() {
    // With mergeAt_ at 4096, an array of 80,000 keys merges at 10,000 added ones and an array of
    // 8,000 at 4096. The limit grows with the array, which spreads the cost of a full pass over
    // many updates.
    if (added_.size() < std::max(mergeAt_, base_.size() / 8)) return;
    std::vector<RankKey> merged;
    merged.reserve(base_.size() - removedCount_ + added_.size());
    auto a = added_.begin();
    const BoardOrder before;
    for (size_t i = 0; i < base_.size(); ++i) {
        if (removed_[i]) continue;
        for (; a != added_.end() && before(*a, base_[i]); ++a) merged.push_back(*a);
        merged.push_back(base_[i]);
    }
    for (; a != added_.end(); ++a) merged.push_back(*a);
    base_.swap(merged);
    removed_.assign(base_.size(), false);
    fenwick_.assign(base_.size() + 1, 0);
    removedCount_ = 0;
    added_.clear();
}

RankIndex::Result MemoryRankIndex::put(const std::string&, const std::optional<RankKey>& before, const RankKey& now) {
    std::unique_lock lock(mutex_);
    if (before) {
        const auto it = std::lower_bound(base_.begin(), base_.end(), *before, BoardOrder{});
        const size_t i = static_cast<size_t>(it - base_.begin());
        // A marked key in the array may have come back through the tree, so a match that is
        // already removed goes to the erase. Erasing a key the tree does not hold changes nothing.
        if (it != base_.end() && *it == *before && !removed_[i]) markRemoved(i);
        else added_.erase(*before);
    }
    added_.insert(now);
    mergeIfLarge();
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::countBefore(const std::string&, const RankKey& key, long long& out) {
    std::shared_lock lock(mutex_);
    const size_t i = static_cast<size_t>(std::lower_bound(base_.begin(), base_.end(), key, BoardOrder{}) - base_.begin());
    // Both counts take only keys strictly ahead, so the key itself is not counted and need not be
    // present.
    out = static_cast<long long>(aliveBefore(i) + added_.order_of_key(key));
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::keyAt(long long position, std::optional<RankKey>& out) {
    std::shared_lock lock(mutex_);
    out.reset();
    const size_t total = base_.size() - removedCount_ + added_.size();
    if (position < 0 || static_cast<size_t>(position) >= total) return Result::Ok;
    const auto pos = static_cast<size_t>(position);
    // The added keys whose place in the whole is before pos: their places grow with their order.
    auto placeOfAdded = [&](size_t t) {
        const RankKey& k = *added_.find_by_order(t);
        const size_t i = static_cast<size_t>(std::lower_bound(base_.begin(), base_.end(), k, BoardOrder{}) - base_.begin());
        return t + aliveBefore(i);
    };
    size_t lo = 0, hi = added_.size();  // first added key placed at pos or later
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (placeOfAdded(mid) < pos) lo = mid + 1;
        else hi = mid;
    }
    if (lo < added_.size() && placeOfAdded(lo) == pos) {
        out = *added_.find_by_order(lo);
        return Result::Ok;
    }
    // Else the key is the array's alive key number (pos - lo): the first i with aliveBefore(i+1) > that.
    const size_t want = pos - lo;
    // Take array keys A, C, D and the added key B, with pos 2. B has place 1, so lo becomes 1 and
    // want is 1, which gives C, the third of A, B, C, D.
    size_t a = 0, b = base_.size();
    while (a < b) {
        const size_t mid = (a + b) / 2;
        // The count grows only at a key that is still there, so the first position to pass want is
        // never a removed one.
        if (aliveBefore(mid + 1) <= want) a = mid + 1;
        else b = mid;
    }
    if (a < base_.size()) out = base_[a];
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::empty(bool& out) {
    std::shared_lock lock(mutex_);
    out = base_.size() == removedCount_ && added_.empty();
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::rebuild(CloudStore& store) {
    // The array is sized once from the count (with room for the grades written while it is
    // read): grown by doubling, it would hold up to twice the keys, and twice that while a
    // doubling copies, at its peak.
    long long count = 0;
    if (store.countGraded(count) != CloudStore::Result::Ok) return Result::Unavailable;
    std::vector<RankKey> fresh;
    fresh.reserve(static_cast<size_t>(count) + static_cast<size_t>(count) / 256 + 1024);
    // The keys come in board order from the store's ordering index; one pass fills the array.
    if (store.forEachKey([&](const RankKey& k) { fresh.push_back(k); }) != CloudStore::Result::Ok)
        return Result::Unavailable;
    if (!std::is_sorted(fresh.begin(), fresh.end(), BoardOrder{})) std::sort(fresh.begin(), fresh.end(), BoardOrder{});
    std::unique_lock lock(mutex_);
    base_.swap(fresh);
    fresh = {};  // the array it replaces goes before the counts are made
    removed_.assign(base_.size(), false);
    fenwick_.assign(base_.size() + 1, 0);
    removedCount_ = 0;
    added_.clear();
    return Result::Ok;
}

std::string MemoryRankIndex::describe() const {
    char text[96];
    // size() and bytes() each take the shared lock themselves, so this method must not hold it.
    std::snprintf(text, sizeof text, "in-memory rank index (%zu players, %.1f MB)", size(),
                  static_cast<double>(bytes()) / 1e6);
    return text;
}

size_t MemoryRankIndex::size() const {
    std::shared_lock lock(mutex_);
    return base_.size() - removedCount_ + added_.size();
}

size_t MemoryRankIndex::bytes() const {
    std::shared_lock lock(mutex_);
    // A tree node: the key, three pointers, the colour and the subtree count.
    return base_.capacity() * sizeof(RankKey) + removed_.capacity() / 8 + fenwick_.capacity() * sizeof(uint32_t) +
           added_.size() * (sizeof(RankKey) + 4 * sizeof(void*) + sizeof(size_t));
}

}  // namespace tarvo::server
