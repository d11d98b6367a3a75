#pragma once
// The cloud server's storage, behind one interface: SqliteStore (the embedded default) and
// PgStore (PostgreSQL, shared by several server processes). A store keeps the players' records
// and grades; the ranks come from a RankIndex kept beside it (see Leaderboard).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::server {

// Where a grade stands on the board: higher score first, then higher level, then the earlier
// update (smaller sequence number). Sequence numbers are unique, so the order is total.
struct RankKey {
    double score = 0;
    long long level = 0;
    long long seq = 0;

    bool operator==(const RankKey&) const = default;
};

struct BoardOrder {
    bool operator()(const RankKey& a, const RankKey& b) const {
        if (a.score != b.score) return a.score > b.score;
        if (a.level != b.level) return a.level > b.level;
        return a.seq < b.seq;
    }
};

struct GradeRow {
    std::string uid;
    std::string name;
    RankKey key;
};

struct BoardEntry {
    long long num = 0;  // rank, 1 = best
    std::string name;
    long long level = 0;
    double score = 0;
};

class CloudStore {
public:
    static constexpr int kPageSize = 20;

    // Unavailable: the back end could not be reached (the request may be tried again).
    enum class Result { Ok, Conflict, NotFound, Failed, Unavailable };

    virtual ~CloudStore() = default;

    virtual Result newPlayer(const std::string& uid, const std::string& name) = 0;
    virtual Result renamePlayer(const std::string& uid, const std::string& name) = 0;
    // Writes the grade under the next sequence number; an empty name keeps the name the player
    // has. `before` gets the key the player had (none when ungraded), `after` the row written.
    virtual Result updateGrade(const std::string& uid, const std::string& name, long long level, double score,
                               std::optional<RankKey>& before, GradeRow& after) = 0;
    // The player's grade; NotFound when it has none.
    virtual Result grade(const std::string& uid, GradeRow& out) = 0;
    // Up to `count` graded rows in board order, starting at `from` (inclusive), read by key
    // from the ordering index.
    virtual Result pageFrom(const RankKey& from, int count, std::vector<GradeRow>& out) = 0;
    // Stores a record as it came and, beside it, `quoted`: the same text as a JSON string
    // literal, escaped once here so that every read answers with it as it is.
    virtual Result saveData(const std::string& uid, const std::string& data, const std::string& quoted) = 0;
    // The record as it was saved; NotFound when nothing was stored for the uid.
    virtual Result loadData(const std::string& uid, std::string& out) = 0;
    // Appends the record's escaped copy (a JSON string literal) to `out`; NotFound as above.
    virtual Result appendQuotedData(const std::string& uid, std::string& out) = 0;
    // Every graded row's uid and key, for building a rank index.
    virtual Result forEachGrade(const std::function<void(const std::string& uid, const RankKey&)>& f) = 0;
    // Every graded row's key, in board order where the store can read them so (the default
    // gives them in any order).
    virtual Result forEachKey(const std::function<void(const RankKey&)>& f) {
        return forEachGrade([&f](const std::string&, const RankKey& k) { f(k); });
    }
    // How many players are graded (for sizing a rank index before it is filled).
    virtual Result countGraded(long long& out) {
        out = 0;
        return forEachKey([&out](const RankKey&) { ++out; });
    }
    // Writes many graded players at once (for filling a store for measurements); the rows'
    // sequence numbers are assigned in the given order.
    virtual Result bulkGrades(const std::vector<GradeRow>& rows) = 0;
    // True when every write reaches the store through this object (an embedded store served by
    // one process): what was read from it then stays true until this process writes again, so
    // answers may be kept between writes. A store shared by several processes says false.
    virtual bool soleWriter() const { return false; }
    // A description of the back end for the log (never with a password).
    virtual std::string describe() const = 0;
    // The server is stopping: calls that wait on a back end across the network give up soon
    // (a second at most) instead of at their deadline, so the stop is not held up.
    virtual void interrupt() {}
    // At a clean stop: leaves the back end tidy (SQLite copies its log back and empties it).
    virtual void close() {}

    // What the back end counts of itself, for the metrics (-1: not kept by this back end).
    struct Stats {
        long long logBytes = -1;     // SQLite: the size of its write-ahead log now
        long long checkpoints = -1;  // SQLite: checkpoints that copied the log back
        long long logRestarts = -1;  // SQLite: checkpoints that held the writes to start the log over
    };
    virtual Stats stats() const { return {}; }
};

}  // namespace tarvo::server
