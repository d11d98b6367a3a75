#pragma once
// The rank index shared by several server processes: a Redis sorted set (one per board) whose
// scores are the players' scores and whose members order the ties. A member is
// "LLLLLLLLLLLL:SSSSSSSSSSSSSSSSSSS:uid" with the level and (the largest number less the
// sequence number) in fixed-width digits, so the reverse order of members is the board's order
// for equal scores: higher level, then the earlier update. ZREVRANK gives a rank, ZREVRANGE the
// key at a rank. Each call takes a connection of its own; a dropped one answers Unavailable and
// is made again on the next call.
//
// Beside the set, a hash holds each player's current member. A move is one server-side script
// that applies only when its sequence number is newer than the current member's, removing that
// member as it adds the new one: moves are idempotent and their order does not matter, so two
// processes updating one player, a retried move or a repair that races a move leave exactly
// one member per player, the newest. reconcile() compares the set with the store (the count,
// then a checksum of each range of positions) and mends what differs.

#include "RankIndex.h"

#include <memory>
#include <mutex>
#include <vector>

struct redisContext;

namespace tarvo::server {

class FailureLog;

class RedisRankIndex : public RankIndex {
public:
    RedisRankIndex();
    ~RedisRankIndex() override;

    // Checks the URL (redis://HOST:PORT[/DB]) and that the server answers; false with the reason.
    bool open(const std::string& url, std::string& error);

    Result put(const std::string& uid, const std::optional<RankKey>& before, const RankKey& now) override;
    Result countBefore(const std::string& uid, const RankKey& key, long long& out) override;
    Result keyAt(long long position, std::optional<RankKey>& out) override;
    Result empty(bool& out) override;
    Result rebuild(CloudStore& store) override;
    std::string describe() const override { return shownUrl_; }
    bool shared() const override { return true; }
    Result reconcile(CloudStore& store, std::string& repaired) override;

    static std::string member(const std::string& uid, const RankKey& key);

private:
    struct Free {
        void operator()(redisContext* c) const;
    };
    using Conn = std::unique_ptr<redisContext, Free>;
    class Lease;
    Conn take();
    void giveBack(Conn c);

    std::string host_, shownUrl_, password_;
    int port_ = 6379;
    int db_ = 0;
    std::string key_ = "tarvo:board";
    std::string currentKey_ = "tarvo:board:current";  // uid -> member
    std::mutex poolMutex_;
    std::vector<Conn> idle_;
    std::unique_ptr<FailureLog> failures_;  // a Redis that keeps failing is logged once, then counted
};

}  // namespace tarvo::server
