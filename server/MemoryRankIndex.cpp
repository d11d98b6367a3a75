#include "MemoryRankIndex.h"

#include <mutex>

namespace tarvo::server {

RankIndex::Result MemoryRankIndex::put(const std::string&, const std::optional<RankKey>& before, const RankKey& now) {
    std::unique_lock lock(mutex_);
    if (before) tree_.erase(*before);
    tree_.insert(now);
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::countBefore(const std::string&, const RankKey& key, long long& out) {
    std::shared_lock lock(mutex_);
    out = static_cast<long long>(tree_.order_of_key(key));
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::keyAt(long long position, std::optional<RankKey>& out) {
    std::shared_lock lock(mutex_);
    out.reset();
    if (position >= 0 && static_cast<size_t>(position) < tree_.size()) out = *tree_.find_by_order(position);
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::empty(bool& out) {
    std::shared_lock lock(mutex_);
    out = tree_.empty();
    return Result::Ok;
}

RankIndex::Result MemoryRankIndex::rebuild(CloudStore& store) {
    Tree fresh;
    if (store.forEachGrade([&](const std::string&, const RankKey& k) { fresh.insert(k); }) != CloudStore::Result::Ok)
        return Result::Unavailable;
    std::unique_lock lock(mutex_);
    tree_.swap(fresh);
    return Result::Ok;
}

size_t MemoryRankIndex::size() const {
    std::shared_lock lock(mutex_);
    return tree_.size();
}

}  // namespace tarvo::server
