/*
 * Turns the store's calls into SQL run over a pool of PostgreSQL connections. A call builds a
 * Lease, which fixes the deadline and takes an idle connection or makes one with its statements
 * prepared; the Lease runs a statement, an Outcome owns the result, and the Lease's end decides
 * whether the connection goes back. In each call the Outcome ends before the Lease, so a result is
 * freed before another thread can take the connection. open() has to succeed before the other
 * calls: it sets the URL and the failure log that take() uses and creates the tables that the
 * prepared statements name.
 */
#include "PgStore.h"

#include "FailureLog.h"
#include "StoreUrl.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarvo::server {

namespace {

// Equals the number of entries in kMigrations, since open() runs kMigrations[v] for each v below
// it. A new migration is appended there and this number raised with it; entries already applied
// somewhere are not run again.
constexpr int kSchemaVersion = 2;

// The statements every connection prepares: name, text, parameter count.
struct Statement {
    const char* name;
    const char* sql;
    int params;
};

// Lease::run finds a statement by its name and passes the values in the order $1, $2, and so on. A
// grade or a saved record may create a player's row before the player registers, so new_player
// also takes over an unregistered row; its WHERE leaves a registered one alone, which shows as no
// row changed. In write_grade an existing row draws two sequence numbers, one in VALUES and one in
// SET, so grade numbers have gaps.
const Statement kStatements[] = {
    {"new_player",
     "INSERT INTO players(uid, name, registered) VALUES($1, $2, TRUE) "
     "ON CONFLICT(uid) DO UPDATE SET name = excluded.name, registered = TRUE WHERE players.registered = FALSE",
     2},
    {"rename", "UPDATE players SET name = $2 WHERE uid = $1 AND registered", 2},
    // One statement. The sequence number is taken in the update's SET, which PostgreSQL
    // evaluates once it holds the row's lock: of two processes writing one player at once, the
    // one that commits later always carries the larger number, so the rank index (which keeps
    // the newest number) ends on the grade the store ends on. The row before comes from the
    // statement's snapshot; within a process one player's grades are written one at a time, so
    // it is the row the last write left.
    {"write_grade",
     "WITH old AS (SELECT graded, level, score, grade_seq FROM players WHERE uid = $1) "
     "INSERT INTO players(uid, name, graded, level, score, grade_seq) "
     "VALUES($1, $2, TRUE, $3, $4, nextval('grade_seq_counter')) "
     "ON CONFLICT(uid) DO UPDATE SET "
     " name = CASE WHEN excluded.name <> '' THEN excluded.name ELSE players.name END,"
     " graded = TRUE, level = excluded.level, score = excluded.score, grade_seq = nextval('grade_seq_counter') "
     "RETURNING name, grade_seq, (SELECT graded FROM old), (SELECT level FROM old), (SELECT score FROM old), "
     "(SELECT grade_seq FROM old)",
     4},
    {"grade", "SELECT name, level, score, grade_seq FROM players WHERE uid = $1 AND graded", 1},
    // A page from a key in one statement: the rest of its (score, level) group, the rest of its
    // score, lower scores, each a range of the ordering index read no further than the page
    // needs, the few rows put in board order at the end.
    {"page_from",
     "(SELECT uid, name, level, score, grade_seq FROM players WHERE graded AND score = $1 AND level = $2 "
     "AND grade_seq >= $3 ORDER BY grade_seq LIMIT $4) "
     "UNION ALL (SELECT uid, name, level, score, grade_seq FROM players WHERE graded AND score = $1 AND level < $2 "
     "ORDER BY level DESC, grade_seq LIMIT $4) "
     "UNION ALL (SELECT uid, name, level, score, grade_seq FROM players WHERE graded AND score < $1 "
     "ORDER BY score DESC, level DESC, grade_seq LIMIT $4) "
     "ORDER BY score DESC, level DESC, grade_seq LIMIT $4",
     4},
    {"save_data",
     "INSERT INTO players(uid, data, data_json) VALUES($1, $2, $3) "
     "ON CONFLICT(uid) DO UPDATE SET data = excluded.data, data_json = excluded.data_json",
     3},
    {"load_data", "SELECT data FROM players WHERE uid = $1", 1},
    {"load_quoted_data", "SELECT data_json FROM players WHERE uid = $1", 1},
    {"bulk_grade",
     "INSERT INTO players(uid, name, registered, graded, level, score, grade_seq) "
     "VALUES($1, $2, TRUE, TRUE, $3, $4, nextval('grade_seq_counter')) ON CONFLICT(uid) DO UPDATE SET "
     "name = excluded.name, graded = TRUE, level = excluded.level, score = excluded.score, "
     "grade_seq = excluded.grade_seq",
     4},
};

// Migrations: the statements that bring version i to i + 1.
const char* kMigrations[] = {
    "CREATE TABLE IF NOT EXISTS players ("
    " uid TEXT PRIMARY KEY,"
    " name TEXT NOT NULL DEFAULT '',"
    " registered BOOLEAN NOT NULL DEFAULT FALSE,"
    " graded BOOLEAN NOT NULL DEFAULT FALSE,"
    " level BIGINT NOT NULL DEFAULT 0,"
    " score DOUBLE PRECISION NOT NULL DEFAULT 0,"
    " grade_seq BIGINT NOT NULL DEFAULT 0,"
    " data TEXT);"
    "CREATE INDEX IF NOT EXISTS players_board ON players(graded, score DESC, level DESC, grade_seq);"
    "CREATE SEQUENCE IF NOT EXISTS grade_seq_counter;",
    // Each record's escaped copy (a JSON string literal) beside it; the records saved before get
    // theirs from PostgreSQL's own JSON quoting.
    "ALTER TABLE players ADD COLUMN IF NOT EXISTS data_json TEXT;"
    "UPDATE players SET data_json = to_json(data)::text WHERE data IS NOT NULL;",
};

// The length comes from libpq, so the value is copied without a search for its end.
std::string text(PGresult* r, int row, int col) {
    return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}
// The numbers and booleans arrive as text. An SQL NULL reads as an empty string and so becomes 0
// here and false in boolean(); a caller that must tell NULL apart asks PQgetisnull first.
long long integer(PGresult* r, int row, int col) { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
double real(PGresult* r, int row, int col) { return std::strtod(PQgetvalue(r, row, col), nullptr); }
bool boolean(PGresult* r, int row, int col) { return PQgetvalue(r, row, col)[0] == 't'; }

// Seventeen significant digits bring the same double back when parsed: 0.1 goes out as
// 0.10000000000000001. page_from compares scores with =, so a rounded score would miss its own
// group. The longest result, sign, point and exponent included, is well under 40 characters.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

struct PgStore::Conn : PgLink {
    using PgLink::PgLink;
};

// One statement's result; ok() tells whether it ran.
class Outcome {
public:
    explicit Outcome(PGresult* r) : r_(r) {}
    // PQclear accepts null, so an Outcome may hold the null that stands for no result.
    ~Outcome() { PQclear(r_); }
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    bool ok() const {
        // libpq reports a null result as a fatal error, so asking for its status before the null
        // check is harmless.
        const auto s = PQresultStatus(r_);
        return r_ && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
    }
    PGresult* get() const { return r_; }
    int rows() const { return PQntuples(r_); }
    // libpq gives the affected row count as text, empty for commands that have none, which reads
    // as 0.
    long long changed() const { return std::strtoll(PQcmdTuples(r_), nullptr, 10); }

private:
    PGresult* r_;
};

// A connection for the duration of one call, and the call's deadline; the result of the call
// tells whether it failed because the database is gone (or gave no answer in time).
class PgStore::Lease {
public:
    // The deadline is fixed before the connection is taken, so time spent connecting and preparing
    // comes out of the same allowance as the statements.
    explicit Lease(PgStore& s, double seconds = kCallSeconds)
        : store_(s), deadline_(s.deadline(seconds)), conn_(s.take(deadline_)) {}
    // A connection that is not given back is destroyed with conn_, and a later call makes a new
    // one.
    ~Lease() {
        // Only a connection that is alive and outside any transaction goes back to the pool.
        if (conn_ && conn_->reusable()) store_.giveBack(std::move(conn_));
    }
    explicit operator bool() const { return conn_ != nullptr; }
    // The arrays hold at most 8 parameters; the statements above use up to 4. The pointers lead
    // into the caller's strings, which must live until the call returns.
    PGresult* run(const char* statement, std::initializer_list<const std::string*> params) {
        const char* values[8];
        int lengths[8];
        int i = 0;
        for (const std::string* p : params) {
            values[i] = p->c_str();
            lengths[i] = static_cast<int>(p->size());
            ++i;
        }
        return report(conn_->prepared(statement, i, values, lengths, deadline_));
    }
    PGresult* exec(const char* sql) { return report(conn_->exec(sql, deadline_)); }
    // What a failed statement means for the caller.
    CloudStore::Result failure() const {
        // Failed means that the database answered and refused the statement; Unavailable means
        // that the connection is gone. It reads conn_, so it may be called only on a Lease that
        // holds a connection.
        return conn_->alive() ? CloudStore::Result::Failed : CloudStore::Result::Unavailable;
    }

private:
    // Sorts the outcome for the logs and passes the result on, still owned by the caller. A
    // statement refused on a living connection goes to stderr and is not counted as an outage; a
    // timeout or a drop goes to the failure log, which hears of every success too.
    PGresult* report(PGresult* r) {
        const auto s = PQresultStatus(r);
        if (r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)) {
            store_.failures_->worked();
            return r;
        }
        if (conn_->alive())
            std::fprintf(stderr, "store: statement failed: %s\n", conn_->error().c_str());
        else
            store_.failures_->failed(conn_->timedOut() ? conn_->error()
                                                       : "the database connection dropped: " + conn_->error());
        return r;
    }
    PgStore& store_;
    // Declared before conn_ because members are initialised in this order and take() needs the
    // deadline.
    const PgLink::Clock::time_point deadline_;
    std::unique_ptr<Conn> conn_;
};

// Defined here, where Conn and FailureLog are complete types, as the unique_ptr members need in
// order to destroy them.
PgStore::PgStore() = default;
PgStore::~PgStore() = default;

PgLink::Clock::time_point PgStore::deadline(double seconds) {
    return PgLink::Clock::now() +
           std::chrono::duration_cast<PgLink::Clock::duration>(std::chrono::duration<double>(seconds));
}

// Connections hold a pointer to giveUpBy_, so storing an earlier time reaches those already in use
// as well as those made later. The minimum keeps a second call from moving the limit later: a call
// at 10 s sets 11 s, and one at 10.5 s leaves it there.
void PgStore::interrupt() {
    const auto by = PgLink::Clock::now() + std::chrono::duration_cast<PgLink::Clock::duration>(
                                               std::chrono::duration<double>(kStopSeconds));
    giveUpBy_ = std::min(giveUpBy_.load(), by.time_since_epoch().count());
}

// Reuses the connection returned last. The lock covers only the list, so a slow connect does not
// hold up other calls. An idle connection is handed out without a test; if it has dropped
// meanwhile, the statement run on it finds out.
std::unique_ptr<PgStore::Conn> PgStore::take(PgLink::Clock::time_point deadline) {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    auto c = std::make_unique<Conn>(&giveUpBy_);
    std::string error;
    if (!c->connect(url_, deadline, error)) {
        failures_->failed("cannot be reached: " + error);
        return nullptr;
    }
    // Prepared statements belong to one database session, so each new connection needs the whole
    // set. If one fails, the connection is dropped rather than pooled with some names missing.
    for (const auto& s : kStatements) {
        Outcome r(c->prepare(s.name, s.sql, s.params, deadline));
        if (!r.ok()) {
            failures_->failed(std::string("cannot prepare ") + s.name + ": " + c->error());
            return nullptr;
        }
    }
    return c;
}

// The list has no upper limit; it grows to the number of connections that were in use at the same
// time.
void PgStore::giveBack(std::unique_ptr<Conn> c) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(c));
}

bool PgStore::open(const std::string& url, std::string& error) {
    url_ = url;
    shownUrl_ = withoutPassword(url);
    failures_ = std::make_unique<FailureLog>("store: " + shownUrl_);
    // The schema first, on a connection without the prepared statements (they need the tables).
    const auto by = deadline(kCallSeconds);
    PgLink link(&giveUpBy_);
    std::string why;
    if (!link.connect(url, by, why)) {
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        error = "the database " + shownUrl_ + " cannot be reached (" + why + ")";
        return false;
    }
    // Runs one step of the schema transaction with a deadline of its own and fills in the error
    // when it fails. The steps are chained with &&, so the first failure stops the rest.
    auto exec = [&](const std::string& sql) {
        Outcome r(link.exec(sql.c_str(), deadline(kSchemaSeconds)));
        if (!r.ok()) error = "the database " + shownUrl_ + " cannot be prepared (" + link.error() + ")";
        return r.ok();
    };
    // The advisory lock belongs to the transaction and is freed when that ends. A second process
    // starting at the same time waits here and then reads the version the first one committed, so
    // a migration is not run twice. The key only has to be the same in every process.
    bool ok = exec("BEGIN") && exec("SELECT pg_advisory_xact_lock(727274001)") &&
              exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    long long version = 0;
    if (ok) {
        // A new version table is empty, and COALESCE turns the missing maximum into 0, so every
        // migration runs.
        Outcome r(link.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version", deadline(kCallSeconds)));
        ok = r.ok() && r.rows() == 1;
        if (ok) version = integer(r.get(), 0, 0);
    }
    // Older code must not write to a schema it does not know, so start-up is refused and nothing
    // is committed.
    if (ok && version > kSchemaVersion) {
        error = "the database " + shownUrl_ + " was made by a newer server (schema version " +
                std::to_string(version) + ")";
        ok = false;
    }
    // From version 0 this runs entries 0 and 1, from version 1 only entry 1, from version 2 none.
    for (long long v = version; ok && v < kSchemaVersion; ++v) ok = exec(kMigrations[v]);
    // Deleting first keeps a single version row. It is written in the same transaction as the
    // migrations, so the number and the tables change together.
    if (ok && version < kSchemaVersion)
        ok = exec("DELETE FROM schema_version") &&
             exec("INSERT INTO schema_version VALUES(" + std::to_string(kSchemaVersion) + ")");
    // Until this commit nothing above is visible to others; without it PostgreSQL undoes the
    // changes when the session ends.
    ok = ok && exec("COMMIT");
    if (!ok) return false;
    // Making the first pooled connection now shows at start that every statement can be prepared
    // against the migrated tables; the particular cause of a failure goes to the failure log.
    auto first = take(deadline(kCallSeconds));
    if (!first) {
        error = "the database " + shownUrl_ + " cannot be used";
        return false;
    }
    giveBack(std::move(first));
    return true;
}

CloudStore::Result PgStore::newPlayer(const std::string& uid, const std::string& name) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("new_player", {&uid, &name}));
    if (!r.ok()) return l.failure();
    // No row changed means that the uid was already registered; its name is then left as it was.
    return r.changed() == 0 ? Result::Conflict : Result::Ok;
}

CloudStore::Result PgStore::renamePlayer(const std::string& uid, const std::string& name) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("rename", {&uid, &name}));
    if (!r.ok()) return l.failure();
    // The statement matches registered rows only, so a player known just by a grade or a record is
    // NotFound as well.
    return r.changed() == 0 ? Result::NotFound : Result::Ok;
}

// Writes the grade and returns the key the player had and the row as it now stands, which is what
// a rank index needs to move the player. The name comes from the database, because an empty name
// keeps the stored one.
CloudStore::Result PgStore::updateGrade(const std::string& uid, const std::string& name, long long level,
                                        double score, std::optional<RankKey>& before, GradeRow& after) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    before.reset();
    const std::string levelText = std::to_string(level), scoreText = number(score);
    Outcome r(l.run("write_grade", {&uid, &name, &levelText, &scoreText}));
    if (!r.ok() || r.rows() != 1) return l.failure();
    // Columns 2 to 5 are the old row: NULL when there was none, graded false when it had no grade
    // yet; in both cases before stays empty. The columns run level, score while RankKey starts
    // with the score, hence 4, 3, 5. An old score 10, level 2, number 7 becomes {10, 2, 7}.
    if (!PQgetisnull(r.get(), 0, 2) && boolean(r.get(), 0, 2))
        before = RankKey{real(r.get(), 0, 4), integer(r.get(), 0, 3), integer(r.get(), 0, 5)};
    after = {uid, text(r.get(), 0, 0), {score, level, integer(r.get(), 0, 1)}};
    return Result::Ok;
}

CloudStore::Result PgStore::grade(const std::string& uid, GradeRow& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("grade", {&uid}));
    if (!r.ok()) return l.failure();
    if (r.rows() == 0) return Result::NotFound;
    out = {uid, text(r.get(), 0, 0), {real(r.get(), 0, 2), integer(r.get(), 0, 1), integer(r.get(), 0, 3)}};
    return Result::Ok;
}

// The key is included in the page and need not exist. From {50, 3, 9} with count 2, the rows {50,
// 3, 9}, {50, 3, 12} and {50, 2, 4} give the first two: higher scores come first, then higher
// levels, then smaller numbers.
CloudStore::Result PgStore::pageFrom(const RankKey& from, int count, std::vector<GradeRow>& out) {
    out.clear();
    Lease l(*this);
    if (!l) return Result::Unavailable;
    const std::string score = number(from.score), level = std::to_string(from.level),
                      seq = std::to_string(from.seq), limit = std::to_string(count);
    Outcome r(l.run("page_from", {&score, &level, &seq, &limit}));
    if (!r.ok()) return l.failure();
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({text(r.get(), i, 0), text(r.get(), i, 1),
                       {real(r.get(), i, 3), integer(r.get(), i, 2), integer(r.get(), i, 4)}});
    return Result::Ok;
}

// Both forms of the record are written by one statement, so they cannot come to differ through a
// failure between two writes.
CloudStore::Result PgStore::saveData(const std::string& uid, const std::string& data, const std::string& quoted) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("save_data", {&uid, &data, &quoted}));
    return r.ok() ? Result::Ok : l.failure();
}

CloudStore::Result PgStore::loadData(const std::string& uid, std::string& out) {
    out.clear();
    return readData("load_data", uid, out);
}

// Unlike loadData, keeps what out already holds and adds to its end; on any result but Ok out is
// unchanged.
CloudStore::Result PgStore::appendQuotedData(const std::string& uid, std::string& out) {
    return readData("load_quoted_data", uid, out);
}

CloudStore::Result PgStore::readData(const char* statement, const std::string& uid, std::string& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run(statement, {&uid}));
    if (!r.ok()) return l.failure();
    // A row without a record, as a grade alone creates, has NULL here and counts as not found.
    if (r.rows() == 0 || PQgetisnull(r.get(), 0, 0)) return Result::NotFound;
    out.append(PQgetvalue(r.get(), 0, 0), static_cast<size_t>(PQgetlength(r.get(), 0, 0)));
    return Result::Ok;
}

// The whole result has arrived before f is first called, so a database failure means f was not
// called at all. The connection stays leased while f runs.
CloudStore::Result PgStore::forEachGrade(const std::function<void(const std::string&, const RankKey&)>& f) {
    Lease l(*this, kBulkSeconds);
    if (!l) return Result::Unavailable;
    Outcome r(l.exec("SELECT uid, score, level, grade_seq FROM players WHERE graded"));
    if (!r.ok()) return l.failure();
    for (int i = 0; i < r.rows(); ++i)
        f(text(r.get(), i, 0), {real(r.get(), i, 1), integer(r.get(), i, 2), integer(r.get(), i, 3)});
    return Result::Ok;
}

CloudStore::Result PgStore::countGraded(long long& out) {
    Lease l(*this, kBulkSeconds);
    if (!l) return Result::Unavailable;
    Outcome r(l.exec("SELECT COUNT(*) FROM players WHERE graded"));
    if (!r.ok() || r.rows() != 1) return l.failure();
    out = integer(r.get(), 0, 0);
    return Result::Ok;
}

// Writes all rows in one transaction under a single deadline: either all are kept or none. A uid
// that appears twice ends with its later row.
CloudStore::Result PgStore::bulkGrades(const std::vector<GradeRow>& rows) {
    Lease l(*this, kBulkSeconds);
    if (!l) return Result::Unavailable;
    if (!Outcome(l.exec("BEGIN")).ok()) return l.failure();
    for (const auto& row : rows) {
        const std::string level = std::to_string(row.key.level), score = number(row.key.score);
        Outcome r(l.run("bulk_grade", {&row.uid, &row.name, &level, &score}));
        if (!r.ok()) {
            // The reason is read before ROLLBACK runs, since that statement could itself lose the
            // connection. The rollback closes the failed transaction so the connection can be
            // pooled again; on a lost connection there is nothing to send it to.
            const Result f = l.failure();
            if (f == Result::Failed) Outcome(l.exec("ROLLBACK"));
            return f;
        }
    }
    return Outcome(l.exec("COMMIT")).ok() ? Result::Ok : l.failure();
}

}  // namespace tarvo::server
