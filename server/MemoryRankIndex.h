#pragma once
// The rank index of one server process: a balanced tree of keys that counts its subtrees.

#include "RankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <shared_mutex>

namespace tarvo::server {

class MemoryRankIndex : public RankIndex {
public:
    Result put(const std::string& uid, const std::optional<RankKey>& before, const RankKey& now) override;
    Result countBefore(const std::string& uid, const RankKey& key, long long& out) override;
    Result keyAt(long long position, std::optional<RankKey>& out) override;
    Result empty(bool& out) override;
    Result rebuild(CloudStore& store) override;
    std::string describe() const override { return "in-memory rank index"; }
    size_t size() const;

private:
    using Tree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    mutable std::shared_mutex mutex_;
    Tree tree_;
};

}  // namespace tarvo::server
