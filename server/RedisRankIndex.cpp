#include "RedisRankIndex.h"

#include "FailureLog.h"
#include "StoreUrl.h"

#include <hiredis/hiredis.h>
#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tarvo::server {
namespace {

// Members hold this number less the sequence, so of two players equal in score and level the
// earlier sequence has the larger text and comes first in the reversed set. Sequences from 0 up to
// this value keep the field 18 digits wide.
constexpr long long kSeqTop = 999999999999999999LL;  // 18 digits
// Members compared with reconcile()'s checksums, per range of positions.
constexpr size_t kRange = 1000;

// A move: KEYS board, current; ARGV uid, score, member. Applied only when the member's sequence
// (characters 14 to 31, the largest number less the sequence: smaller is newer) is newer than
// the player's current member; an equal one is added again if the set lost it.
const char* kMoveScript = R"(
local cur = redis.call('HGET', KEYS[2], ARGV[1])
if cur then
  if string.sub(ARGV[3], 14, 31) > string.sub(cur, 14, 31) then return 0 end
  if cur == ARGV[3] then
    if redis.call('ZSCORE', KEYS[1], cur) then return 0 end
  else
    redis.call('ZREM', KEYS[1], cur)
  end
end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1)";

// A repair: KEYS board, current; ARGV uid, score, member (the store's row, read after `seen`),
// seen (the player's current member as the comparison found it). The store's row replaces
// whatever the set holds, newer or not, unless the current member changed since it was seen to
// one newer than the store's row (a move under way, which the next comparison looks at again).
// A member newer than the store's row that is still there when the row was read after it never
// came from the store: a write that lost a race, or a set restored from a copy newer than the
// store.
const char* kRepairScript = R"(
local cur = redis.call('HGET', KEYS[2], ARGV[1])
if cur and cur ~= ARGV[4] and string.sub(ARGV[3], 14, 31) > string.sub(cur, 14, 31) then return 0 end
if cur == ARGV[3] then
  if redis.call('ZSCORE', KEYS[1], cur) then return 0 end
elseif cur then
  redis.call('ZREM', KEYS[1], cur)
end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1)";

// KEYS board; ARGV first, last position: a checksum of the members there, in order.
const char* kChecksumScript = R"(
local m = redis.call('ZREVRANGE', KEYS[1], ARGV[1], ARGV[2])
return redis.sha1hex(table.concat(m, '\n')))";

// KEYS board, current; ARGV members: removes those that are not their player's current one.
const char* kPruneScript = R"(
local removed = 0
for i = 1, #ARGV do
  local m = ARGV[i]
  if redis.call('HGET', KEYS[2], string.sub(m, 33)) ~= m then
    redis.call('ZREM', KEYS[1], m)
    removed = removed + 1
  end
end
return removed)";

// The digits must be lowercase, as redis.sha1hex writes them, because reconcile compares the two
// texts directly. A byte 0xA3 gives "a3".
std::string sha1Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string scoreText(double score) {
    char buf[40];
    // 17 significant digits bring back the same double when parsed, so the score in Redis equals
    // the store's.
    std::snprintf(buf, sizeof buf, "%.17g", score);
    return buf;
}

// Owns one hiredis reply and frees it at the end of the scope; strings read through r are gone
// after that. ok() is false both for a null reply (the connection failed) and for an error reply
// (the command was refused, the connection still works).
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

// Reads level and sequence back out of a member; the score is not in the text, so the caller fills
// it in. The shortest accepted member is 32 characters, the prefix with an empty uid.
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
    // Zero padding makes text order agree with number order. Level 42, sequence 7 and uid abc give
    // "000000000042:999999999999999992:abc". The fixed widths are relied on by parseMember and by
    // the scripts, which cut out characters 14 to 31 and the uid from 33 on, so a change here must
    // be made there too.
    std::snprintf(buf, sizeof buf, "%012lld:%018lld:", key.level, kSeqTop - key.seq);
    return buf + uid;
}

class RedisRankIndex::Lease {
public:
    explicit Lease(RedisRankIndex& i) : index_(i), conn_(i.take()) {}
    ~Lease() {
        if (!conn_ || conn_->err != 0) return;
        index_.failures_->worked();
        index_.giveBack(std::move(conn_));
    }
    explicit operator bool() const { return conn_ != nullptr; }
    redisContext* get() const { return conn_.get(); }
    // A command's reply; a null reply means the connection is lost (logged once here).
    void* command(int argc, const char** argv, const size_t* lengths) {
        void* r = redisCommandArgv(conn_.get(), argc, argv, lengths);
        if (!r) index_.failures_->failed(std::string("dropped: ") + conn_->errstr);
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
        failures_->failed(std::string("cannot be reached: ") + (c ? c->errstr : "no memory"));
        return nullptr;
    }
    redisSetTimeout(c.get(), timeout);
    if (!password_.empty()) {
        Reply r(redisCommand(c.get(), "AUTH %b", password_.data(), password_.size()));
        if (!r.ok()) {
            failures_->failed("refused the password");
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
    failures_ = std::make_unique<FailureLog>("rank index: " + shownUrl_);
    if (url.rfind("redis://", 0) != 0) {
        error = "--rank needs redis://[:PASSWORD@]HOST:PORT[/DB]: " + shownUrl_;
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
        error = "--rank needs redis://[:PASSWORD@]HOST:PORT[/DB]: " + shownUrl_;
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

namespace {

// Queues one run of a script that places a player (KEYS board, current; ARGV uid, score,
// member, then `extra` when given) on the connection; its reply is read later.
void appendPlacing(redisContext* c, const char* script, const std::string& board, const std::string& current,
                   const std::string& uid, const RankKey& key, const std::string* extra = nullptr) {
    const std::string m = RedisRankIndex::member(uid, key);
    const std::string score = scoreText(key.score);
    const char* argv[] = {"EVAL", script, "2", board.c_str(), current.c_str(), uid.c_str(), score.c_str(),
                          m.c_str(), extra ? extra->c_str() : ""};
    const size_t lengths[] = {4, std::strlen(script), 1, board.size(), current.size(), uid.size(),
                              score.size(), m.size(), extra ? extra->size() : 0};
    redisAppendCommandArgv(c, extra ? 9 : 8, argv, lengths);
}

// The sequence digits of a member (smaller is newer); empty for no member.
std::string_view seqDigits(std::string_view member) { return member.size() >= 31 ? member.substr(13, 18) : ""; }

}  // namespace

RankIndex::Result RedisRankIndex::put(const std::string& uid, const std::optional<RankKey>&, const RankKey& now) {
    // The player's current member is known to Redis itself: the move takes it away there.
    Lease l(*this);
    if (!l) return Result::Unavailable;
    appendPlacing(l.get(), kMoveScript, key_, currentKey_, uid, now);
    void* raw = nullptr;
    if (redisGetReply(l.get(), &raw) != REDIS_OK) {
        failures_->failed(std::string("dropped: ") + l.get()->errstr);
        return Result::Unavailable;
    }
    Reply r(raw);
    if (!r.ok()) std::fprintf(stderr, "rank index: a move failed: %s\n", r.r ? r.r->str : "no reply");
    return r.ok() ? Result::Ok : Result::Unavailable;
}

RankIndex::Result RedisRankIndex::countBefore(const std::string& uid, const RankKey& key, long long& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    const std::string m = member(uid, key);
    const char* argv[] = {"ZREVRANK", key_.c_str(), m.c_str()};
    const size_t lengths[] = {8, key_.size(), m.size()};
    Reply r(l.command(3, argv, lengths));
    if (!r.ok()) return Result::Unavailable;
    // ZREVRANK answers with an integer only if this exact member is in the set. An older or newer
    // key of the same player gives nil and falls through to the count by score.
    if (r.r->type == REDIS_REPLY_INTEGER) {
        out = r.r->integer;
        return Result::Ok;
    }
    // Not ranked yet (its update is on its way): the players with a higher score come before.
    char min[48];
    // The "(" leaves the bound itself out: for 97.5 the range is "(97.5" to +inf, so players with
    // an equal score are not counted.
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
    // A position past the end gives an empty array, which is Ok with no key; otherwise the two
    // elements are member and score.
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
    {
        Lease l(*this);
        if (!l) return Result::Unavailable;
        // The hash has to go with the set: a newer member left in it would make the move script
        // refuse the store's grade. The inner scope returns the connection before reconcile takes
        // one.
        Reply r(redisCommand(l.get(), "DEL %b %b", key_.data(), key_.size(), currentKey_.data(), currentKey_.size()));
        if (!r.ok()) return Result::Unavailable;
    }
    std::string repaired;
    return reconcile(store, repaired);
}

RankIndex::Result RedisRankIndex::reconcile(CloudStore& store, std::string& repaired) {
    repaired.clear();
    Lease l(*this);
    if (!l) return Result::Unavailable;
    // The store's board, in board order.
    std::vector<std::pair<RankKey, std::string>> rows;
    if (store.forEachGrade([&](const std::string& uid, const RankKey& k) { rows.emplace_back(k, uid); }) !=
        CloudStore::Result::Ok)
        return Result::Unavailable;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return BoardOrder{}(a.first, b.first); });
    // Pipelined commands; false when the connection failed or a command was refused.
    auto replies = [&](size_t n, const std::function<void(redisReply*)>& each) {
        bool ok = true;
        for (size_t i = 0; i < n; ++i) {
            void* raw = nullptr;
            if (redisGetReply(l.get(), &raw) != REDIS_OK) return false;
            Reply r(raw);
            if (!r.ok()) ok = false;
            else if (each) each(r.r);
        }
        return ok;
    };
    redisAppendCommand(l.get(), "ZCARD %b", key_.data(), key_.size());
    redisAppendCommand(l.get(), "HLEN %b", currentKey_.data(), currentKey_.size());
    std::vector<long long> counts;
    if (!replies(2, [&](redisReply* r) { counts.push_back(r->type == REDIS_REPLY_INTEGER ? r->integer : -1); }))
        return Result::Unavailable;
    const size_t ranges = (rows.size() + kRange - 1) / kRange;
    std::vector<bool> differs(ranges, true);
    const bool countsMatch = counts[0] == static_cast<long long>(rows.size()) &&
                             counts[1] == static_cast<long long>(rows.size());
    if (countsMatch) {
        // The same count: only the ranges whose members differ are mended.
        for (size_t r = 0; r < ranges; ++r) {
            const std::string first = std::to_string(r * kRange),
                              last = std::to_string(std::min(rows.size(), (r + 1) * kRange) - 1);
            const char* argv[] = {"EVAL", kChecksumScript, "1", key_.c_str(), first.c_str(), last.c_str()};
            const size_t lengths[] = {4, std::strlen(kChecksumScript), 1, key_.size(), first.size(), last.size()};
            redisAppendCommandArgv(l.get(), 6, argv, lengths);
        }
        size_t at = 0;
        const bool ok = replies(ranges, [&](redisReply* reply) {
            std::string joined;
            for (size_t i = at * kRange; i < std::min(rows.size(), (at + 1) * kRange); ++i) {
                if (!joined.empty()) joined += '\n';
                joined += member(rows[i].second, rows[i].first);
            }
            differs[at] = reply->type != REDIS_REPLY_STRING || std::string(reply->str, reply->len) != sha1Hex(joined);
            ++at;
        });
        if (!ok) return Result::Unavailable;
    }
    const size_t differing = static_cast<size_t>(std::count(differs.begin(), differs.end(), true));
    if (countsMatch && differing == 0) return Result::Ok;

    // The store's grades of those ranges are moved in. A player whose current member is newer
    // than the store's row is read again from the store (a write may have landed since the
    // board was read); the store's row then replaces the member whatever their sequence numbers
    // say. Then every member that is not its player's current one goes.
    long long moved = 0, removed = 0;
    for (size_t r = 0; r < ranges; ++r) {
        if (!differs[r]) continue;
        const size_t begin = r * kRange, end = std::min(rows.size(), (r + 1) * kRange);
        for (size_t i = begin; i < end; ++i)
            redisAppendCommand(l.get(), "HGET %b %b", currentKey_.data(), currentKey_.size(), rows[i].second.data(),
                               rows[i].second.size());
        std::vector<std::string> seen;
        if (!replies(end - begin, [&](redisReply* reply) {
                seen.emplace_back(reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len) : "");
            }))
            return Result::Unavailable;
        size_t queued = 0;
        for (size_t i = begin; i < end; ++i) {
            const std::string& current = seen[i - begin];
            GradeRow row{rows[i].second, {}, rows[i].first};
            if (!current.empty() && seqDigits(current) < seqDigits(member(row.uid, row.key))) {
                const auto g = store.grade(row.uid, row);
                if (g == CloudStore::Result::NotFound) continue;
                if (g != CloudStore::Result::Ok) return Result::Unavailable;
            }
            appendPlacing(l.get(), kRepairScript, key_, currentKey_, row.uid, row.key, &current);
            ++queued;
        }
        if (!replies(queued, [&](redisReply* reply) { moved += reply->integer; })) return Result::Unavailable;
    }
    std::string cursor = "0";
    do {
        Reply scan(redisCommand(l.get(), "ZSCAN %b %b COUNT 1000", key_.data(), key_.size(), cursor.data(), cursor.size()));
        if (!scan.ok() || scan.r->type != REDIS_REPLY_ARRAY || scan.r->elements != 2) return Result::Unavailable;
        cursor.assign(scan.r->element[0]->str, scan.r->element[0]->len);
        const redisReply* items = scan.r->element[1];
        std::vector<const char*> argv = {"EVAL", kPruneScript, "2", key_.c_str(), currentKey_.c_str()};
        std::vector<size_t> lengths = {4, std::strlen(kPruneScript), 1, key_.size(), currentKey_.size()};
        for (size_t i = 0; i + 1 < items->elements; i += 2) {
            argv.push_back(items->element[i]->str);
            lengths.push_back(items->element[i]->len);
        }
        if (argv.size() == 5) continue;
        Reply pruned(redisCommandArgv(l.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()));
        if (!pruned.ok() || pruned.r->type != REDIS_REPLY_INTEGER) return Result::Unavailable;
        removed += pruned.r->integer;
    } while (cursor != "0");
    repaired = std::to_string(differing) + " of " + std::to_string(ranges) + " ranges differed from the store (" +
               std::to_string(counts[0]) + " members for " + std::to_string(rows.size()) + " players); " +
               std::to_string(moved) + " moves applied, " + std::to_string(removed) + " stale members removed";
    return Result::Ok;
}

}  // namespace tarvo::server
