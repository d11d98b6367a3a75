/*
 * Keeps players, grades and saved data in one PostgreSQL table, reached through libpq. open()
 * comes first: it brings the schema up to date and proves that a working connection can be made.
 * After that a call borrows a connection through a Lease, runs its statements, reads the text
 * results through an Outcome, and returns the connection if it is still usable. A written grade
 * gets its number from a sequence, which orders players with equal score and level. Failed means
 * the statement failed on a live connection, Unavailable that the connection is gone.
 */
#include "PgStore.h"

#include "StoreUrl.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

namespace tarvo::server {

namespace {

// Must equal the number of entries in kMigrations, because open() uses the version as an index
// into them. A new migration is appended and this number raised with it.
constexpr int kSchemaVersion = 1;

// The statements every connection prepares: name, text, parameter count.
struct Statement {
    const char* name;
    const char* sql;
    int params;
};

// A row can exist before its player registers, since saving data or a grade also creates one. That
// is why new_player turns an unregistered row into a registered one and changes nothing when it
// already is. write_grade keeps the stored name when the given one is empty. The three page
// statements follow the column order of the players_board index: score and level falling,
// grade_seq rising.
const Statement kStatements[] = {
    {"new_player",
     "INSERT INTO players(uid, name, registered) VALUES($1, $2, TRUE) "
     "ON CONFLICT(uid) DO UPDATE SET name = excluded.name, registered = TRUE WHERE players.registered = FALSE",
     2},
    {"rename", "UPDATE players SET name = $2 WHERE uid = $1 AND registered", 2},
    // One statement: the row as the statement's snapshot has it, and the row written with the next
    // number. (Two processes writing one player's grade at the same moment may both see the same
    // row before; within a process the board writes one player's grades one at a time.)
    {"write_grade",
     "WITH old AS (SELECT graded, level, score, grade_seq FROM players WHERE uid = $1) "
     "INSERT INTO players(uid, name, graded, level, score, grade_seq) "
     "VALUES($1, $2, TRUE, $3, $4, nextval('grade_seq_counter')) "
     "ON CONFLICT(uid) DO UPDATE SET "
     " name = CASE WHEN excluded.name <> '' THEN excluded.name ELSE players.name END,"
     " graded = TRUE, level = excluded.level, score = excluded.score, grade_seq = excluded.grade_seq "
     "RETURNING name, grade_seq, (SELECT graded FROM old), (SELECT level FROM old), (SELECT score FROM old), "
     "(SELECT grade_seq FROM old)",
     4},
    {"grade", "SELECT name, level, score, grade_seq FROM players WHERE uid = $1 AND graded", 1},
    {"page_same_level",
     "SELECT uid, name, level, score, grade_seq FROM players WHERE graded AND score = $1 AND level = $2 "
     "AND grade_seq >= $3 ORDER BY grade_seq LIMIT $4",
     4},
    {"page_lower_level",
     "SELECT uid, name, level, score, grade_seq FROM players WHERE graded AND score = $1 AND level < $2 "
     "ORDER BY level DESC, grade_seq LIMIT $3",
     3},
    {"page_lower_score",
     "SELECT uid, name, level, score, grade_seq FROM players WHERE graded AND score < $1 "
     "ORDER BY score DESC, level DESC, grade_seq LIMIT $2",
     2},
    {"save_data",
     "INSERT INTO players(uid, data) VALUES($1, $2) ON CONFLICT(uid) DO UPDATE SET data = excluded.data", 2},
    {"load_data", "SELECT data FROM players WHERE uid = $1", 1},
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
};

// Values arrive as text, and SQL NULL reads as an empty string. Where the difference matters,
// callers ask PQgetisnull first.
std::string text(PGresult* r, int row, int col) {
    return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}
long long integer(PGresult* r, int row, int col) { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
double real(PGresult* r, int row, int col) { return std::strtod(PQgetvalue(r, row, col), nullptr); }
bool boolean(PGresult* r, int row, int col) { return PQgetvalue(r, row, col)[0] == 't'; }

// Seventeen significant digits bring a double back exactly. The page statements compare scores for
// equality, and with plain %g a score of 1234567.5 would be sent as 1.23457e+06 and match no row.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

// Owns the libpq connection. PQfinish is due even when connecting failed, so take() can simply
// drop a Conn that is not alive.
struct PgStore::Conn {
    PGconn* pg = nullptr;
    ~Conn() {
        if (pg) PQfinish(pg);
    }
    // Tells the state libpq last saw and does not ask the server. A pooled connection that dropped
    // while idle still looks alive until a statement on it fails.
    bool alive() const { return pg && PQstatus(pg) == CONNECTION_OK; }
};

// One statement's result; ok() tells whether it ran, lost() whether the connection dropped.
class Outcome {
public:
    // Takes over the result and clears it. A null result, which libpq gives when it runs out of
    // memory, counts as a failure with no rows.
    explicit Outcome(PGresult* r) : r_(r) {}
    ~Outcome() { PQclear(r_); }
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    bool ok() const {
        const auto s = PQresultStatus(r_);
        return r_ && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
    }
    PGresult* get() const { return r_; }
    int rows() const { return PQntuples(r_); }
    // The number of rows a statement wrote; the callers read 0 as "the condition matched nothing".
    long long changed() const { return std::strtoll(PQcmdTuples(r_), nullptr, 10); }

private:
    PGresult* r_;
};

// A connection for the duration of one call; the result of the call tells whether it failed
// because the database is gone.
class PgStore::Lease {
public:
    // take() may give null, so a Lease has to be tested before use: run(), exec() and failure()
    // all go through conn_.
    explicit Lease(PgStore& s) : store_(s), conn_(s.take()) {}
    ~Lease() {
        // Only a connection that is alive and outside any transaction goes back to the pool.
        if (conn_ && conn_->alive() && PQtransactionStatus(conn_->pg) == PQTRANS_IDLE)
            store_.giveBack(std::move(conn_));
    }
    explicit operator bool() const { return conn_ != nullptr; }
    PGresult* run(const char* statement, std::initializer_list<const std::string*> params) {
        // Room for eight parameters; the statements above use at most four. The pointers lead into
        // the caller's strings, which have to live until the call returns.
        const char* values[8];
        int lengths[8];
        int i = 0;
        for (const std::string* p : params) {
            values[i] = p->c_str();
            lengths[i] = static_cast<int>(p->size());
            ++i;
        }
        PGresult* r = PQexecPrepared(conn_->pg, statement, i, values, lengths, nullptr, 0);
        report(r);
        return r;
    }
    PGresult* exec(const char* sql) {
        PGresult* r = PQexec(conn_->pg, sql);
        report(r);
        return r;
    }
    // What a failed statement means for the caller.
    CloudStore::Result failure() const {
        return conn_->alive() ? CloudStore::Result::Failed : CloudStore::Result::Unavailable;
    }

private:
    // Logs failures in one place, so callers only turn them into a result. libpq's messages end
    // with a newline, so the format has none.
    void report(PGresult* r) {
        const auto s = PQresultStatus(r);
        if (r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)) return;
        std::fprintf(stderr, "store: %s: %s", conn_->alive() ? "statement failed" : "the database connection dropped",
                     PQerrorMessage(conn_->pg));
    }
    PgStore& store_;
    std::unique_ptr<Conn> conn_;
};

// Defined here because idle_ owns Conn objects, and deleting them needs the complete type.
PgStore::PgStore() = default;
PgStore::~PgStore() = default;

// Reuses the connection returned last, else opens one. Connecting happens after the pool lock is
// released, so a slow database does not hold up calls that could use an idle connection. Nothing
// caps the number: it grows with the calls that run at the same moment.
std::unique_ptr<PgStore::Conn> PgStore::take() {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    auto c = std::make_unique<Conn>();
    c->pg = PQconnectdb(url_.c_str());
    if (!c->alive()) {
        std::fprintf(stderr, "store: %s cannot be reached: %s", shownUrl_.c_str(),
                     c->pg ? PQerrorMessage(c->pg) : "out of memory\n");
        return nullptr;
    }
    // Without this libpq prints the server's notices on stderr.
    PQsetNoticeProcessor(c->pg, [](void*, const char*) {}, nullptr);
    // Prepared statements belong to one session, so a new connection prepares them all. If one is
    // refused, returning null destroys c and closes the connection.
    for (const auto& s : kStatements) {
        Outcome r(PQprepare(c->pg, s.name, s.sql, s.params, nullptr));
        if (!r.ok()) {
            std::fprintf(stderr, "store: cannot prepare %s: %s", s.name, PQerrorMessage(c->pg));
            return nullptr;
        }
    }
    return c;
}

void PgStore::giveBack(std::unique_ptr<Conn> c) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(c));
}

bool PgStore::open(const std::string& url, std::string& error) {
    url_ = url;
    shownUrl_ = withoutPassword(url);
    // The schema first, on a connection without the prepared statements (they need the tables).
    PGconn* pg = PQconnectdb(url.c_str());
    if (!pg || PQstatus(pg) != CONNECTION_OK) {
        std::string why = pg ? PQerrorMessage(pg) : "out of memory";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        error = "the database " + shownUrl_ + " cannot be reached (" + why + ")";
        if (pg) PQfinish(pg);
        return false;
    }
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    // Fills error on failure, so the chains of && below stop at the first bad statement with its
    // reason kept.
    auto exec = [&](const std::string& sql) {
        Outcome r(PQexec(pg, sql.c_str()));
        if (!r.ok()) error = "the database " + shownUrl_ + " cannot be prepared (" + PQerrorMessage(pg) + ")";
        return r.ok();
    };
    // The advisory lock lasts until the transaction ends. Servers that start together therefore
    // migrate one after another, and the second reads the version the first has committed.
    bool ok = exec("BEGIN") && exec("SELECT pg_advisory_xact_lock(727274001)") &&
              exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    long long version = 0;
    if (ok) {
        // An empty table has no maximum, and COALESCE turns that into 0, the version of a new
        // database.
        Outcome r(PQexec(pg, "SELECT COALESCE(MAX(version), 0) FROM schema_version"));
        ok = r.ok() && r.rows() == 1;
        if (ok) version = integer(r.get(), 0, 0);
    }
    // An older server does not know what a later schema changed, so it refuses to start on it.
    if (ok && version > kSchemaVersion) {
        error = "the database " + shownUrl_ + " was made by a newer server (schema version " +
                std::to_string(version) + ")";
        ok = false;
    }
    // From version 0 this runs kMigrations[0]; at the current version it runs nothing. Schema
    // changes are transactional in PostgreSQL, so a failure halfway leaves the old schema and
    // version.
    for (long long v = version; ok && v < kSchemaVersion; ++v) ok = exec(kMigrations[v]);
    if (ok && version < kSchemaVersion)
        ok = exec("DELETE FROM schema_version") &&
             exec("INSERT INTO schema_version VALUES(" + std::to_string(kSchemaVersion) + ")");
    ok = ok && exec("COMMIT");
    // If a step failed there was no COMMIT, and closing the connection makes the server roll back.
    PQfinish(pg);
    if (!ok) return false;
    // Making one connection now shows at start, not at the first call, whether the statements fit
    // the schema. It then waits in the pool.
    auto first = take();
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
    // No row is written when the uid is already registered, and that is the conflict.
    return r.changed() == 0 ? Result::Conflict : Result::Ok;
}

CloudStore::Result PgStore::renamePlayer(const std::string& uid, const std::string& name) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("rename", {&uid, &name}));
    if (!r.ok()) return l.failure();
    return r.changed() == 0 ? Result::NotFound : Result::Ok;
}

CloudStore::Result PgStore::updateGrade(const std::string& uid, const std::string& name, long long level,
                                        double score, std::optional<RankKey>& before, GradeRow& after) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    before.reset();
    const std::string levelText = std::to_string(level), scoreText = number(score);
    Outcome r(l.run("write_grade", {&uid, &name, &levelText, &scoreText}));
    if (!r.ok() || r.rows() != 1) return l.failure();
    // Columns 2 to 5 hold the row as it was. They are null for a new uid, and graded is false for
    // a player without a grade; both leave before empty, so the rank index has no old key to
    // remove. The columns come as level, score, number, while RankKey takes the score first.
    if (!PQgetisnull(r.get(), 0, 2) && boolean(r.get(), 0, 2))
        before = RankKey{real(r.get(), 0, 4), integer(r.get(), 0, 3), integer(r.get(), 0, 5)};
    // The name comes from the written row, because an empty name in the call keeps the stored one.
    after = {uid, text(r.get(), 0, 0), {score, level, integer(r.get(), 0, 1)}};
    return Result::Ok;
}

CloudStore::Result PgStore::grade(const std::string& uid, GradeRow& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("grade", {&uid}));
    if (!r.ok()) return l.failure();
    // Covers both an unknown uid and a player who has no grade yet.
    if (r.rows() == 0) return Result::NotFound;
    out = {uid, text(r.get(), 0, 0), {real(r.get(), 0, 2), integer(r.get(), 0, 1), integer(r.get(), 0, 3)}};
    return Result::Ok;
}

// Reads on from a key, that key included, in three ranges that each follow the board index. From
// score 50, level 3, number 7 they are: score 50 and level 3 with number 7 or later, then score 50
// with a lower level, then lower scores.
CloudStore::Result PgStore::pageFrom(const RankKey& from, int count, std::vector<GradeRow>& out) {
    out.clear();
    Lease l(*this);
    if (!l) return Result::Unavailable;
    const std::string score = number(from.score), level = std::to_string(from.level),
                      seq = std::to_string(from.seq);
    auto collect = [&](PGresult* raw) {
        Outcome r(raw);
        if (!r.ok()) return false;
        for (int i = 0; i < r.rows(); ++i)
            out.push_back({text(r.get(), i, 0), text(r.get(), i, 1),
                           {real(r.get(), i, 3), integer(r.get(), i, 2), integer(r.get(), i, 4)}});
        return true;
    };
    // One snapshot for the three ranges.
    if (!Outcome(l.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")).ok()) return l.failure();
    // Each range asks only for what is still short: with count 10 and 4 rows from the first, the
    // second asks for 6. Without the common snapshot a player who moved between two ranges could
    // appear twice or not at all.
    std::string left = std::to_string(count);
    bool ok = collect(l.run("page_same_level", {&score, &level, &seq, &left}));
    if (ok && static_cast<int>(out.size()) < count) {
        left = std::to_string(count - static_cast<int>(out.size()));
        ok = collect(l.run("page_lower_level", {&score, &level, &left}));
    }
    if (ok && static_cast<int>(out.size()) < count) {
        left = std::to_string(count - static_cast<int>(out.size()));
        ok = collect(l.run("page_lower_score", {&score, &left}));
    }
    if (!ok) {
        // The result is settled before the ROLLBACK, which could itself lose the connection.
        // Rolling back leaves the connection idle, so the Lease can return it to the pool; a
        // dropped one has nothing to roll back.
        const Result f = l.failure();
        if (f == Result::Failed) Outcome(l.exec("ROLLBACK"));
        return f;
    }
    return Outcome(l.exec("COMMIT")).ok() ? Result::Ok : l.failure();
}

// Creates the row if there is none, leaving it unregistered and without a grade, so it shows up
// neither on the board nor to rename.
CloudStore::Result PgStore::saveData(const std::string& uid, const std::string& data) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("save_data", {&uid, &data}));
    return r.ok() ? Result::Ok : l.failure();
}

CloudStore::Result PgStore::loadData(const std::string& uid, std::string& out) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.run("load_data", {&uid}));
    if (!r.ok()) return l.failure();
    // A player who registered or got a grade has a row but null data until the first save; that
    // counts as not found too.
    if (r.rows() == 0 || PQgetisnull(r.get(), 0, 0)) return Result::NotFound;
    out = text(r.get(), 0, 0);
    return Result::Ok;
}

// The whole result is in memory before the first call of f, and the rows come in no set order. The
// connection stays leased meanwhile, so a store call made inside f uses another one.
CloudStore::Result PgStore::forEachGrade(const std::function<void(const std::string&, const RankKey&)>& f) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    Outcome r(l.exec("SELECT uid, score, level, grade_seq FROM players WHERE graded"));
    if (!r.ok()) return l.failure();
    for (int i = 0; i < r.rows(); ++i)
        f(text(r.get(), i, 0), {real(r.get(), i, 1), integer(r.get(), i, 2), integer(r.get(), i, 3)});
    return Result::Ok;
}

// All rows are stored or none. The number in row.key is not used: each row draws a new one in the
// order given, so equal grades rank in that order and the last row wins for a repeated uid.
CloudStore::Result PgStore::bulkGrades(const std::vector<GradeRow>& rows) {
    Lease l(*this);
    if (!l) return Result::Unavailable;
    if (!Outcome(l.exec("BEGIN")).ok()) return l.failure();
    for (const auto& row : rows) {
        const std::string level = std::to_string(row.key.level), score = number(row.key.score);
        Outcome r(l.run("bulk_grade", {&row.uid, &row.name, &level, &score}));
        if (!r.ok()) {
            const Result f = l.failure();
            if (f == Result::Failed) Outcome(l.exec("ROLLBACK"));
            return f;
        }
    }
    // If the connection drops during COMMIT the rows may have been stored all the same, so
    // Unavailable does not prove that nothing was written.
    return Outcome(l.exec("COMMIT")).ok() ? Result::Ok : l.failure();
}

}  // namespace tarvo::server
