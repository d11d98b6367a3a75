#include "RedisRankIndex.h"

#include "StoreUrl.h"

#include <hiredis/hiredis.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvo::server {
namespace {

constexpr long long kSeqTop = 999999999999999999LL;  // 18 digits

struct Reply {
    redisReply* r;
    explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    bool ok() const { return r && r->type != REDIS_REPLY_ERROR; }
};

bool parseMember(const char* m, size_t n, RankKey& key) {
    // LLLLLLLLLLLL:SSSSSSSSSSSSSSSSSS:uid
    if (n < 32 || m[12] != ':' || m[31] != ':') return false;
    key.level = std::strtoll(std::string(m, 12).c_str(), nullptr, 10);
    key.seq = kSeqTop - std::strtoll(std::string(m + 13, 18).c_str(), nullptr, 10);
    return true;
}

}  // namespace

void RedisRankIndex::Free::operator()(redisContext* c) const { redisFree(c); }

std::string RedisRankIndex::member(const std::string& uid, const RankKey& key) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%012lld:%018lld:", key.level, kSeqTop - key.seq);
    return buf + uid;
}

class RedisRankIndex::Lease {
public:
    explicit Lease(RedisRankIndex& i) : index_(i), conn_(i.take()) {}
    ~Lease() {
        if (conn_ && conn_->err == 0) index_.giveBack(std::move(conn_));
    }
    explicit operator bool() const { return conn_ != nullptr; }
    redisContext* get() const { return conn_.get(); }
    // A command's reply; a null reply means the connection is lost (logged once here).
    void* command(int argc, const char** argv, const size_t* lengths) {
        void* r = redisCommandArgv(conn_.get(), argc, argv, lengths);
        if (!r) std::fprintf(stderr, "rank index: %s dropped: %s\n", index_.shownUrl_.c_str(), conn_->errstr);
        return r;
    }

private:
    RedisRankIndex& index_;
    Conn conn_;
};

RedisRankIndex::RedisRankIndex() = default;
RedisRankIndex::~RedisRankIndex() = default;

RedisRankIndex::Conn RedisRankIndex::take() {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            Conn c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    const timeval timeout{2, 0};
    Conn c(redisConnectWithTimeout(host_.c_str(), port_, timeout));
    if (!c || c->err) {
        std::fprintf(stderr, "rank index: %s cannot be reached: %s\n", shownUrl_.c_str(), c ? c->errstr : "no memory");
        return nullptr;
    }
    redisSetTimeout(c.get(), timeout);
    if (!password_.empty()) {
        Reply r(redisCommand(c.get(), "AUTH %b", password_.data(), password_.size()));
        if (!r.ok()) {
            std::fprintf(stderr, "rank index: %s refused the password\n", shownUrl_.c_str());
            return nullptr;
        }
    }
    if (db_ != 0) {
        Reply r(redisCommand(c.get(), "SELECT %d", db_));
        if (!r.ok()) return nullptr;
    }
    return c;
}

void RedisRankIndex::giveBack(Conn c) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(c));
}

bool RedisRankIndex::open(const std::string& url, std::string& error) {
    shownUrl_ = withoutPassword(url);
    if (url.rfind("redis://", 0) != 0) {
        error = "--rank needs redis://HOST:PORT: " + shownUrl_;
        return false;
    }
    std::string rest = url.substr(8);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        db_ = std::atoi(rest.c_str() + slash + 1);
        rest = rest.substr(0, slash);
    }
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string auth = rest.substr(0, at);
        const size_t colon = auth.find(':');
        password_ = colon == std::string::npos ? auth : auth.substr(colon + 1);
        rest = rest.substr(at + 1);
    }
    const size_t colon = rest.rfind(':');
    host_ = colon == std::string::npos ? rest : rest.substr(0, colon);
    if (colon != std::string::npos) port_ = std::atoi(rest.c_str() + colon + 1);
    if (host_.empty() || port_ <= 0 || port_ > 65535) {
        error = "--rank needs redis://HOST:PORT: " + shownUrl_;
        return false;
    }
    Lease l(*this);
    if (!l) {
        error = "the rank index " + shownUrl_ + " cannot be reached";
        return false;
    }
    Reply r(redisCommand(l.get(), "PING"));
    if (!r.ok()) {
        error = "the rank index " + shownUrl_ + " does not answer";
        return false;
    }
    return true;
}

RankIndex::Result RedisRankIndex::put(const std::string& uid, const std::optional<RankKey>& before,
                                      const RankKey& now) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    const std::string added = member(uid, now);
    char score[40];
    std::snprintf(score, sizeof score, "%.17g", now.score);
    // One transaction: the old member goes and the new one comes, or neither.
    redisAppendCommand(l.get(), "MULTI");
    if (before) {
        const std::string removed = member(uid, *before);
        redisAppendCommand(l.get(), "ZREM %b %b", key_.data(), key_.size(), removed.data(), removed.size());
    }
    redisAppendCommand(l.get(), "ZADD %b %s %b", key_.data(), key_.size(), score, added.data(), added.size());
    redisAppendCommand(l.get(), "EXEC");
    const int replies = before ? 4 : 3;
    bool ok = true;
    for (int i = 0; i < replies; ++i) {
        void* raw = nullptr;
        if (redisGetReply(l.get(), &raw) != REDIS_OK) {
            std::fprintf(stderr, "rank index: %s dropped: %s\n", shownUrl_.c_str(), l.get()->errstr);
            return Result::Unavailable;
        }
        Reply r(raw);
        ok = ok && r.ok();
    }
    return ok ? Result::Ok : Result::Unavailable;
}

RankIndex::Result RedisRankIndex::countBefore(const std::string& uid, const RankKey& key, long long& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    const std::string m = member(uid, key);
    const char* argv[] = {"ZREVRANK", key_.c_str(), m.c_str()};
    const size_t lengths[] = {8, key_.size(), m.size()};
    Reply r(l.command(3, argv, lengths));
    if (!r.ok()) return Result::Unavailable;
    if (r.r->type == REDIS_REPLY_INTEGER) {
        out = r.r->integer;
        return Result::Ok;
    }
    // Not ranked yet (its update is on its way): the players with a higher score come before.
    char min[48];
    std::snprintf(min, sizeof min, "(%.17g", key.score);
    Reply c(redisCommand(l.get(), "ZCOUNT %b %s +inf", key_.data(), key_.size(), min));
    if (!c.ok() || c.r->type != REDIS_REPLY_INTEGER) return Result::Unavailable;
    out = c.r->integer;
    return Result::Ok;
}

RankIndex::Result RedisRankIndex::keyAt(long long position, std::optional<RankKey>& out) {
    out.reset();
    Lease l(*this);
    if (!l) return Result::Unavailable;
    const std::string p = std::to_string(position);
    const char* argv[] = {"ZREVRANGE", key_.c_str(), p.c_str(), p.c_str(), "WITHSCORES"};
    const size_t lengths[] = {9, key_.size(), p.size(), p.size(), 10};
    Reply r(l.command(5, argv, lengths));
    if (!r.ok() || r.r->type != REDIS_REPLY_ARRAY) return Result::Unavailable;
    if (r.r->elements < 2) return Result::Ok;
    RankKey k;
    if (!parseMember(r.r->element[0]->str, r.r->element[0]->len, k)) return Result::Unavailable;
    k.score = std::strtod(r.r->element[1]->str, nullptr);
    out = k;
    return Result::Ok;
}

RankIndex::Result RedisRankIndex::empty(bool& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Reply r(redisCommand(l.get(), "ZCARD %b", key_.data(), key_.size()));
    if (!r.ok() || r.r->type != REDIS_REPLY_INTEGER) return Result::Unavailable;
    out = r.r->integer == 0;
    return Result::Ok;
}

RankIndex::Result RedisRankIndex::rebuild(CloudStore& store) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    // Added in pipelined batches; members are the same whoever adds them, so several processes
    // filling an emptied index at once agree.
    int pending = 0;
    bool ok = true;
    auto drain = [&] {
        for (; pending > 0; --pending) {
            void* raw = nullptr;
            if (redisGetReply(l.get(), &raw) != REDIS_OK) {
                ok = false;
                return;
            }
            Reply r(raw);
            ok = ok && r.ok();
        }
    };
    const auto read = store.forEachGrade([&](const std::string& uid, const RankKey& k) {
        if (!ok) return;
        const std::string m = member(uid, k);
        char score[40];
        std::snprintf(score, sizeof score, "%.17g", k.score);
        redisAppendCommand(l.get(), "ZADD %b %s %b", key_.data(), key_.size(), score, m.data(), m.size());
        if (++pending == 1000) drain();
    });
    drain();
    if (read != CloudStore::Result::Ok || !ok) return Result::Unavailable;
    return Result::Ok;
}

}  // namespace tarvo::server
