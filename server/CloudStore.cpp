/*
 * Keeps the players in one SQLite table, one row per uid holding the name, the grade and the save
 * record. open() must succeed before anything else is called. After that each operation takes
 * mutex_, prepares a short-lived statement, binds its values, steps it and turns SQLite's result
 * into a Result. A row can be started by a registration, a grade or a save, whichever comes first,
 * and the others fill in their own columns later. Ranks are not stored but worked out by the query
 * at each read.
 */
#include "CloudStore.h"

#include <sqlite3.h>

#include <cstdio>

namespace tarvo::server {
namespace {

// A prepared statement that finalizes itself.
class Stmt {
public:
    // A failed prepare is logged here and leaves stmt_ null. The caller needs no check of its own,
    // because step() then answers SQLITE_ERROR.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "store: cannot prepare a statement: %s\n", sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Stmt& text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before step().
        // The explicit length keeps any zero bytes inside the text.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& integer(int i, long long v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Stmt& real(int i, double v) {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    int step() {
        const int rc = ok() ? sqlite3_step(stmt_) : SQLITE_ERROR;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            std::fprintf(stderr, "store: statement failed: %s\n", sqlite3_errmsg(db_));
        return rc;
    }
    std::string columnText(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // The text is fetched before its size, since the fetch may convert the value and the size
        // must be that of the converted text. NULL becomes an empty string, so use columnNull()
        // where the two differ.
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }
    long long columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }
    double columnReal(int i) const { return sqlite3_column_double(stmt_, i); }
    bool columnNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// ROW_NUMBER gives every graded player a rank of its own, with no shared places. Two players with
// score 10 and level 3 and sequence numbers 4 and 7 rank in that order, the earlier update first.
const char* kRanked =
    "SELECT uid, name, level, score, ROW_NUMBER() OVER (ORDER BY score DESC, level DESC, grade_seq ASC) AS num "
    "FROM players WHERE graded = 1";

}  // namespace

CloudStore::~CloudStore() {
    // SQLite refuses to close a connection with unfinalized statements. Each Stmt here is local to
    // a method, so none is left by now.
    if (db_) sqlite3_close(db_);
}

bool CloudStore::exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "store: %s\n", msg ? msg : "failed");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool CloudStore::open(const std::filesystem::path& file, std::string& error) {
    // A failed open can still leave a handle in db_. It supplies the error text, and the
    // destructor closes it.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = file.string() + ": cannot be opened (" + (db_ ? sqlite3_errmsg(db_) : "out of memory") + ")";
        return false;
    }
    // Waits up to five seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    // The column defaults let each writer name only its own columns. The index starts with graded
    // and then follows the sort order of kRanked, so the two must change together.
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;") ||
        !exec("CREATE TABLE IF NOT EXISTS players ("
              " uid TEXT PRIMARY KEY,"
              " name TEXT NOT NULL DEFAULT '',"
              " registered INTEGER NOT NULL DEFAULT 0,"
              " graded INTEGER NOT NULL DEFAULT 0,"
              " level INTEGER NOT NULL DEFAULT 0,"
              " score REAL NOT NULL DEFAULT 0,"
              " grade_seq INTEGER NOT NULL DEFAULT 0,"
              " data TEXT);"
              "CREATE INDEX IF NOT EXISTS players_board ON players(graded, score DESC, level DESC, grade_seq);")) {
        error = file.string() + ": cannot be prepared (" + sqlite3_errmsg(db_) + ")";
        return false;
    }
    return true;
}

CloudStore::Result CloudStore::newPlayer(const std::string& uid, const std::string& name) {
    std::lock_guard lock(mutex_);
    // A uid known only from a grade or a save has registered = 0, so it is taken over and keeps
    // its other columns. For one already registered the WHERE fails, no row changes, and that is
    // the Conflict below.
    Stmt s(db_,
           "INSERT INTO players(uid, name, registered) VALUES(?1, ?2, 1) "
           "ON CONFLICT(uid) DO UPDATE SET name = excluded.name, registered = 1 WHERE registered = 0");
    if (s.text(1, uid).text(2, name).step() != SQLITE_DONE) return Result::Failed;
    // The count belongs to the connection, not the statement, so it must be read under the same
    // lock as the write.
    return sqlite3_changes(db_) == 0 ? Result::Conflict : Result::Ok;
}

CloudStore::Result CloudStore::renamePlayer(const std::string& uid, const std::string& name) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "UPDATE players SET name = ?2 WHERE uid = ?1 AND registered = 1");
    if (s.text(1, uid).text(2, name).step() != SQLITE_DONE) return Result::Failed;
    return sqlite3_changes(db_) == 0 ? Result::NotFound : Result::Ok;
}

CloudStore::Result CloudStore::updateGrade(const std::string& uid, const std::string& name, long long level,
                                           double score) {
    std::lock_guard lock(mutex_);
    // The new sequence number is one above the largest in the table: with 1, 2 and 3 present, a
    // regrade of the first player gets 4, and an empty table starts at 1. A regrade therefore
    // loses its old place among equals. The grade is replaced even when the new score is lower.
    Stmt s(db_,
           "INSERT INTO players(uid, name, graded, level, score, grade_seq) "
           "VALUES(?1, ?2, 1, ?3, ?4, (SELECT COALESCE(MAX(grade_seq), 0) + 1 FROM players)) "
           "ON CONFLICT(uid) DO UPDATE SET "
           " name = CASE WHEN excluded.name <> '' THEN excluded.name ELSE players.name END,"
           " graded = 1, level = excluded.level, score = excluded.score, grade_seq = excluded.grade_seq");
    return s.text(1, uid).text(2, name).integer(3, level).real(4, score).step() == SQLITE_DONE ? Result::Ok
                                                                                               : Result::Failed;
}

std::optional<std::vector<BoardEntry>> CloudStore::leaderboard(long long page) {
    std::lock_guard lock(mutex_);
    const std::string sql = std::string("SELECT name, level, score, num FROM (") + kRanked +
                            ") ORDER BY num LIMIT ?1 OFFSET ?2";
    Stmt s(db_, sql.c_str());
    // Pages count from 0: page 2 skips 40 rows and gives ranks 41 to 60.
    s.integer(1, kPageSize).integer(2, page * kPageSize);
    std::vector<BoardEntry> out;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back({s.columnInt(3), s.columnText(0), s.columnInt(1), s.columnReal(2)});
    // A page past the end is an empty list. Only a failed statement gives nullopt, and rows
    // already read are then dropped.
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
}

CloudStore::Result CloudStore::grade(const std::string& uid, BoardEntry& out) {
    std::lock_guard lock(mutex_);
    // The uid filter stays outside the ranked query. Inside it, the player would be numbered among
    // one row and always come out first.
    const std::string sql = std::string("SELECT name, level, score, num FROM (") + kRanked + ") WHERE uid = ?1";
    Stmt s(db_, sql.c_str());
    const int rc = s.text(1, uid).step();
    if (rc == SQLITE_DONE) return Result::NotFound;
    if (rc != SQLITE_ROW) return Result::Failed;
    out = {s.columnInt(3), s.columnText(0), s.columnInt(1), s.columnReal(2)};
    return Result::Ok;
}

CloudStore::Result CloudStore::saveData(const std::string& uid, const std::string& data) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "INSERT INTO players(uid, data) VALUES(?1, ?2) ON CONFLICT(uid) DO UPDATE SET data = excluded.data");
    return s.text(1, uid).text(2, data).step() == SQLITE_DONE ? Result::Ok : Result::Failed;
}

CloudStore::Result CloudStore::loadData(const std::string& uid, std::string& out) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT data FROM players WHERE uid = ?1");
    const int rc = s.text(1, uid).step();
    if (rc == SQLITE_DONE) return Result::NotFound;
    if (rc != SQLITE_ROW) return Result::Failed;
    // The row may exist through a grade or a registration alone, with data still NULL. A saved
    // empty string is not NULL and is returned as Ok.
    if (s.columnNull(0)) return Result::NotFound;
    out = s.columnText(0);
    return Result::Ok;
}

}  // namespace tarvo::server
