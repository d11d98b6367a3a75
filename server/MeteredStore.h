/*
 * Stands in wherever a CloudStore is taken and tallies failures without changing what callers see.
 * An override that returns a Result passes its arguments to inner_ untouched and sends the answer
 * through count(), which adds to errors_ where needed and returns it as it came. The remaining
 * overrides are forwarded with no tally. The one counter is atomic, so the wrapper takes no lock
 * and errors() can be read while calls run on other threads.
 */
#pragma once
// A store seen through its answers: every call goes to the real store, and the calls that failed
// (Failed, Unavailable) are counted for the metrics. NotFound and Conflict are answers, not errors.

#include "CloudStore.h"

#include <atomic>

namespace tarvo::server {

class MeteredStore final : public CloudStore {
public:
    // Keeps a reference and owns nothing: inner must outlive this object.
    explicit MeteredStore(CloudStore& inner) : inner_(inner) {}

    Result newPlayer(const std::string& uid, const std::string& name) override {
        return count(inner_.newPlayer(uid, name));
    }
    Result renamePlayer(const std::string& uid, const std::string& name) override {
        return count(inner_.renamePlayer(uid, name));
    }
    Result updateGrade(const std::string& uid, const std::string& name, long long level, double score,
                       std::optional<RankKey>& before, GradeRow& after) override {
        return count(inner_.updateGrade(uid, name, level, score, before, after));
    }
    Result grade(const std::string& uid, GradeRow& out) override { return count(inner_.grade(uid, out)); }
    // The underscore in count_ matters: a parameter named count would hide the member function
    // called in the body.
    Result pageFrom(const RankKey& from, int count_, std::vector<GradeRow>& out) override {
        return count(inner_.pageFrom(from, count_, out));
    }
    Result saveData(const std::string& uid, const std::string& data, const std::string& quoted) override {
        return count(inner_.saveData(uid, data, quoted));
    }
    Result loadData(const std::string& uid, std::string& out) override { return count(inner_.loadData(uid, out)); }
    Result appendQuotedData(const std::string& uid, std::string& out) override {
        return count(inner_.appendQuotedData(uid, out));
    }
    Result countGraded(long long& out) override { return count(inner_.countGraded(out)); }
    // A walk is one call however many rows it gives f, so a failure partway adds 1.
    Result forEachGrade(const std::function<void(const std::string& uid, const RankKey&)>& f) override {
        return count(inner_.forEachGrade(f));
    }
    Result forEachKey(const std::function<void(const RankKey&)>& f) override { return count(inner_.forEachKey(f)); }
    Result bulkGrades(const std::vector<GradeRow>& rows) override { return count(inner_.bulkGrades(rows)); }
    bool soleWriter() const override { return inner_.soleWriter(); }
    std::string describe() const override { return inner_.describe(); }
    void interrupt() override { inner_.interrupt(); }
    void close() override { inner_.close(); }
    Stats stats() const override { return inner_.stats(); }

    // Calls that failed since start.
    unsigned long long errors() const { return errors_.load(std::memory_order_relaxed); }

private:
    // Ok, NotFound, Unavailable and Failed in turn leave errors_ at 2. Relaxed order is enough,
    // since no other data is published through the counter.
    Result count(Result r) {
        if (r == Result::Failed || r == Result::Unavailable) errors_.fetch_add(1, std::memory_order_relaxed);
        return r;
    }

    CloudStore& inner_;
    std::atomic<unsigned long long> errors_{0};
};

}  // namespace tarvo::server
