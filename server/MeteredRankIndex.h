#pragma once
// A rank index seen through its comparisons with the store: every call goes to the real index;
// the comparisons, those that mended something, and the calls that could not reach the index
// are counted for the metrics.

#include "RankIndex.h"

#include <atomic>

namespace tarvo::server {

class MeteredRankIndex final : public RankIndex {
public:
    explicit MeteredRankIndex(RankIndex& inner) : inner_(inner) {}

    Result put(const std::string& uid, const std::optional<RankKey>& before, const RankKey& now) override {
        return count(inner_.put(uid, before, now));
    }
    Result countBefore(const std::string& uid, const RankKey& key, long long& out) override {
        return count(inner_.countBefore(uid, key, out));
    }
    Result keyAt(long long position, std::optional<RankKey>& out) override { return count(inner_.keyAt(position, out)); }
    Result empty(bool& out) override { return count(inner_.empty(out)); }
    Result rebuild(CloudStore& store) override { return count(inner_.rebuild(store)); }
    std::string describe() const override { return inner_.describe(); }
    bool shared() const override { return inner_.shared(); }
    Result reconcile(CloudStore& store, std::string& repaired) override {
        const Result r = count(inner_.reconcile(store, repaired));
        if (r == Result::Ok) {
            comparisons_.fetch_add(1, std::memory_order_relaxed);
            if (!repaired.empty()) mends_.fetch_add(1, std::memory_order_relaxed);
        }
        return r;
    }

    unsigned long long comparisons() const { return comparisons_.load(std::memory_order_relaxed); }
    // Comparisons that found the index different from the store and mended it.
    unsigned long long mends() const { return mends_.load(std::memory_order_relaxed); }
    unsigned long long errors() const { return errors_.load(std::memory_order_relaxed); }

private:
    Result count(Result r) {
        if (r != Result::Ok) errors_.fetch_add(1, std::memory_order_relaxed);
        return r;
    }

    RankIndex& inner_;
    std::atomic<unsigned long long> comparisons_{0}, mends_{0}, errors_{0};
};

}  // namespace tarvo::server
