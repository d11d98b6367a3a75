#pragma once
// The rank index of one server process. Built in bulk from the store's ordering index into a
// sorted array of keys (24 bytes a player), with a Fenwick tree counting the keys removed
// since; keys added since live in a small counted tree beside it. A rank is a binary search in
// the array less the removed before it, plus the added before it; a key at a rank is a search
// over both. When the added keys pass an eighth of the array, the two are merged into a new
// array in one pass.

#include "RankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <shared_mutex>
#include <vector>

namespace tarvo::server {

class MemoryRankIndex : public RankIndex {
public:
    // mergeAt: the added keys that make a merge, at least (tests set it low).
    explicit MemoryRankIndex(size_t mergeAt = 4096) : mergeAt_(mergeAt) {}

    Result put(const std::string& uid, const std::optional<RankKey>& before, const RankKey& now) override;
    Result countBefore(const std::string& uid, const RankKey& key, long long& out) override;
    Result keyAt(long long position, std::optional<RankKey>& out) override;
    Result empty(bool& out) override;
    Result rebuild(CloudStore& store) override;
    // "in-memory rank index (N players, M MB)".
    std::string describe() const override;
    size_t size() const;
    // The bytes the index holds (its arrays and trees, roughly).
    size_t bytes() const;

private:
    using Tree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    // Keys of the array removed before position i (Fenwick prefix sum).
    size_t removedBefore(size_t i) const;
    void markRemoved(size_t i);
    // The array's keys still there before position i.
    size_t aliveBefore(size_t i) const { return i - removedBefore(i); }
    void mergeIfLarge();

    size_t mergeAt_;
    mutable std::shared_mutex mutex_;
    std::vector<RankKey> base_;       // sorted in board order
    std::vector<bool> removed_;       // per key of base_
    std::vector<uint32_t> fenwick_;   // removed counts, 1-based
    size_t removedCount_ = 0;
    Tree added_;
};

}  // namespace tarvo::server
