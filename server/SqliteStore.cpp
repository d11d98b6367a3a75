#include "SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace tarvo::server {

// One connection with its prepared statements.
struct SqliteStore::Conn {
    sqlite3* db = nullptr;
    // Keyed by the address of the text, not its characters, so a key must be a constant that stays
    // in place. SQL built at run time goes through exec() instead.
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    ~Conn() {
        for (auto& [sql, s] : statements) sqlite3_finalize(s);
        if (db) sqlite3_close(db);
    }
    // The statement for `sql` (a string constant), reset and unbound; null when it cannot be made.
    sqlite3_stmt* prepare(const char* sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* s = nullptr;
        // A failure is not remembered, so the next call with the same SQL tries again.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "store: cannot prepare a statement: %s\n", sqlite3_errmsg(db));
            return nullptr;
        }
        statements.emplace(sql, s);
        return s;
    }
    bool exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            std::fprintf(stderr, "store: %s\n", msg ? msg : "failed");
            sqlite3_free(msg);
            return false;
        }
        return true;
    }
};

namespace {

using Conn = SqliteStore::Conn;

// Binds and steps one statement; finished() resets it so it holds no read lock.
class Step {
public:
    Step(Conn& c, const char* sql) : c_(c), s_(c.prepare(sql)) {}
    ~Step() {
        if (s_) sqlite3_reset(s_);
    }
    bool ok() const { return s_ != nullptr; }
    Step& text(int i, const std::string& v) {
        if (s_) sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    Step& integer(int i, long long v) {
        if (s_) sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Step& real(int i, double v) {
        if (s_) sqlite3_bind_double(s_, i, v);
        return *this;
    }
    int step() {
        const int rc = s_ ? sqlite3_step(s_) : SQLITE_ERROR;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            std::fprintf(stderr, "store: statement failed: %s\n", sqlite3_errmsg(c_.db));
        return rc;
    }
    std::string columnText(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string();
    }
    // Appends the column's text to out: one copy from SQLite's page.
    void appendText(int i, std::string& out) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        if (p) out.append(p, static_cast<size_t>(sqlite3_column_bytes(s_, i)));
    }
    long long columnInt(int i) const { return sqlite3_column_int64(s_, i); }
    double columnReal(int i) const { return sqlite3_column_double(s_, i); }
    bool columnNull(int i) const { return sqlite3_column_type(s_, i) == SQLITE_NULL; }

private:
    Conn& c_;
    sqlite3_stmt* s_;
};

// A transaction on the writer that rolls back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the database's write lock at the start, so what is read inside the
    // transaction cannot be changed by another connection before the write that depends on it.
    explicit Transaction(Conn& c) : c_(c) { open_ = c_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (open_) c_.exec("ROLLBACK");
    }
    bool ok() const { return open_; }
    bool commit() {
        // When COMMIT fails, open_ stays true and the destructor rolls back.
        if (!open_ || !c_.exec("COMMIT")) return false;
        open_ = false;
        return true;
    }

private:
    Conn& c_;
    bool open_ = false;
};

constexpr int kBusyMs = 5000;  // a connection's wait for a lock

bool openConn(Conn& c, const std::filesystem::path& file, int flags, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &c.db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = file.string() + ": cannot be opened (" + (c.db ? sqlite3_errmsg(c.db) : "out of memory") + ")";
        return false;
    }
    sqlite3_busy_timeout(c.db, kBusyMs);
    return true;
}

// The steps that bring the schema to version `to` from the one before.
struct Migration {
    int to;
    const char* sql;
};
const Migration kMigrations[] = {
    {2,
     "CREATE TABLE IF NOT EXISTS players ("
     " uid TEXT PRIMARY KEY,"
     " name TEXT NOT NULL DEFAULT '',"
     " registered INTEGER NOT NULL DEFAULT 0,"
     " graded INTEGER NOT NULL DEFAULT 0,"
     " level INTEGER NOT NULL DEFAULT 0,"
     " score REAL NOT NULL DEFAULT 0,"
     " grade_seq INTEGER NOT NULL DEFAULT 0,"
     " data TEXT);"
     "CREATE INDEX IF NOT EXISTS players_board ON players(graded, score DESC, level DESC, grade_seq);"},
    // Each record's escaped copy (a JSON string literal) beside it; the records saved before
    // get theirs from SQLite's own JSON quoting.
    {3,
     "ALTER TABLE players ADD COLUMN data_json TEXT;"
     "UPDATE players SET data_json = json_quote(data) WHERE data IS NOT NULL;"},
};
constexpr int kSchemaVersion = 3;
// The page of a new file: a save (a record and its escaped copy, about 10 KB for a game's)
// fits in one or two pages instead of three or four overflow pages, each written to the log
// on its own. A file made before keeps its page.
constexpr int kNewFilePageBytes = 16384;
constexpr int kRestartBusyMs = 10;   // a restart's wait for the readers still in the log
// The log's file: a header, then frames of a page each with a header of their own.
constexpr long long kLogHeaderBytes = 32;
constexpr long long kFrameHeaderBytes = 24;

const char* kSelectGrade = "SELECT name, level, score, grade_seq FROM players WHERE uid = ?1 AND graded = 1";
// A page from a key, in one statement (one read of one state, no transaction to open and
// close): the rest of its (score, level) group, then the rest of its score, then lower scores,
// each a range of the ordering index in board order. SQLite runs the parts of a UNION ALL one
// after another and stops them at the outer LIMIT, so the page reads no row it does not show
// (an ORDER BY over the whole would sort the three parts, each read to the limit: four times
// the cost). The board tests check the order on every back end.
const char* kPageFrom =
    "SELECT * FROM (SELECT uid, name, level, score, grade_seq FROM players WHERE graded = 1 AND score = ?1 "
    "AND level = ?2 AND grade_seq >= ?3 ORDER BY grade_seq LIMIT ?4) "
    "UNION ALL SELECT * FROM (SELECT uid, name, level, score, grade_seq FROM players WHERE graded = 1 "
    "AND score = ?1 AND level < ?2 ORDER BY level DESC, grade_seq LIMIT ?4) "
    "UNION ALL SELECT * FROM (SELECT uid, name, level, score, grade_seq FROM players WHERE graded = 1 "
    "AND score < ?1 ORDER BY score DESC, level DESC, grade_seq LIMIT ?4) "
    "LIMIT ?4";

// For the page queries only: they select level before score, while RankKey takes score first,
// hence the order 3, 2, 4.
GradeRow rowOf(const Step& s) {
    return {s.columnText(0), s.columnText(1), {s.columnReal(3), s.columnInt(2), s.columnInt(4)}};
}

}  // namespace

// Declare it before the Steps that use it: they are then destroyed first, so the connection goes
// back with its statements reset. It is false when no connection could be opened, and must be
// tested before use.
class SqliteStore::Reader {
public:
    explicit Reader(SqliteStore& s) : store_(s), conn_(s.takeReader()) {}
    ~Reader() {
        if (conn_) store_.giveBack(conn_);
    }
    Conn* operator->() const { return conn_; }
    explicit operator bool() const { return conn_ != nullptr; }
    Conn& operator*() const { return *conn_; }

private:
    SqliteStore& store_;
    Conn* conn_;
};

namespace {

// Incremented before use, so the ids start at 1 and the 0 in an unused KeptReader matches no
// store.
std::atomic<unsigned long long> storeIds{0};

// The reader connection a thread used last, kept by that thread for its next read: most reads
// then take no lock at all (the event threads read one after another).
struct KeptReader {
    unsigned long long store = 0;
    SqliteStore::Conn* conn = nullptr;
};
// One slot per thread, shared by all stores, and only a pointer: readers_ owns the connection. The
// id must be compared before the pointer is used, because the store it came from may be gone.
thread_local KeptReader keptReader;

// SQLite's memory statistics take one lock shared by every connection on each allocation; the
// server reads none of them.
void configureSqlite() {
    // sqlite3_config takes effect only before SQLite is initialized, so the constructors call this
    // ahead of any open.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

SqliteStore::SqliteStore() : id_(++storeIds) { configureSqlite(); }
SqliteStore::SqliteStore(Options options) : options_(options), id_(++storeIds) { configureSqlite(); }

// The thread uses this object's mutexes and options, so it must have ended before the members are
// destroyed.
SqliteStore::~SqliteStore() { stopCheckpointer(); }

void SqliteStore::stopCheckpointer() {
    {
        // Set under the mutex so that the thread cannot test stopping_, miss the change and then
        // go to sleep. Calling this a second time is harmless, as the thread is then no longer
        // joinable.
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
}

void SqliteStore::close() {
    // Must come before writeMutex_ is taken: the thread may be waiting for that mutex in
    // checkpoint(), and joining it with the mutex held would never end.
    stopCheckpointer();
    if (!writer_) return;
    std::lock_guard lock(writeMutex_);
    int logged = 0, copied = 0;
    // A failure costs no committed data: the log stays beside the database and SQLite reads it at
    // the next open.
    if (sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied) != SQLITE_OK)
        std::fprintf(stderr, "store: the log could not be copied back at stop: %s\n", sqlite3_errmsg(writer_->db));
}

void SqliteStore::checkpoint(Conn& cp) {
    // Readers holding old pages keep a passive checkpoint from finishing, and under a steady
    // load one always reads: the writes start the log over themselves once it passes its
    // limit (lockWriter).
    std::lock_guard running(checkpointRun_);
    int logged = 0, copied = 0;
    sqlite3_wal_checkpoint_v2(cp.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    // Counted when it copied frames the last one had not (copied counts from the log's start).
    if (copied > 0 && copied != lastCopied_) ++checkpoints_;
    lastCopied_ = copied;
}

CloudStore::Stats SqliteStore::stats() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_.string() + "-wal", ec);
    return {ec ? 0 : static_cast<long long>(size), checkpoints_.load(), logRestarts_.load()};
}

long long SqliteStore::logBytes() const {
    const long long frames = logFrames_.load(std::memory_order_relaxed);
    return frames == 0 ? 0 : kLogHeaderBytes + frames * (pageBytes_ + kFrameHeaderBytes);
}

long long SqliteStore::logBytesOf(size_t payload, size_t rows) const {
    // Each row's overflow pages (a page holds all but 4 of its bytes), its leaf in the table and
    // in the uid index, and for the whole write the pages above them, the free list's and the
    // file's first page.
    const auto usable = static_cast<size_t>(pageBytes_ - 4);
    const auto frames = static_cast<long long>(payload / usable + 4 * rows + 12);
    return frames * (pageBytes_ + kFrameHeaderBytes);
}

std::unique_lock<std::mutex> SqliteStore::lockWriter(long long adds) {
    std::unique_lock lock(writeMutex_);
    // The log would pass its limit with this write: it starts over first, so the file never
    // grows past the limit. The checkpoint thread starts it over already from half the limit,
    // after copying most of it while the writes went on; a write waits here only when the
    // saves outrun it (or a long reader, such as a backup, holds the log: the write then goes
    // on after a moment, and the log grows for as long as the reader stays).
    if (logBytes() + adds <= options_.logLimitBytes || !checkpointer_.joinable()) return lock;
    // A reader that kept the log from starting over is a long one (a backup's copy): the writes
    // then go on without waiting for a period, instead of each waiting out its patience.
    const auto now = std::chrono::steady_clock::now();
    if (now < heldLogUntil_) return lock;
    std::lock_guard running(checkpointRun_);  // a checkpoint under way copies most of it first
    if (!restartLog(*writer_, Restart::Surely, std::chrono::milliseconds(options_.restartPatienceMs)))
        heldLogUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.checkpointMs);
    return lock;
}

bool SqliteStore::restartLog(Conn& c, Restart how, std::chrono::milliseconds patience) {
    // The checkpoint copies what is left of the log and waits for the readers still in it;
    // readers are short, so it waits for them briefly (not the connection's usual 5 s), and is
    // tried again 2 ms apart within its patience. A RESTART leaves the start-over to the next
    // write, which skips it when a reader has taken a place in the log meanwhile (the log then
    // goes on growing); a TRUNCATE empties the log then and there, at the price of the file
    // growing again from nothing.
    const auto until = std::chrono::steady_clock::now() + patience;
    const int mode = how == Restart::Surely ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_RESTART;
    sqlite3_busy_timeout(c.db, kRestartBusyMs);
    bool restarted = false;
    for (;;) {
        int logged = 0, copied = 0;
        restarted = sqlite3_wal_checkpoint_v2(c.db, nullptr, mode, &logged, &copied) == SQLITE_OK;
        if (restarted || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sqlite3_busy_timeout(c.db, kBusyMs);
    if (!restarted) return false;
    ++logRestarts_;
    // Otherwise the next commit says how long the log is.
    if (how == Restart::Surely) logFrames_ = 0;
    return true;
}

void SqliteStore::restartEarly(Conn& cp) {
    // Past half its limit the log starts over now, while the writes have room left: the copy
    // before (checkpoint) took the most of it without holding them, so they wait only for the
    // rest. A restart that readers made busy is tried again after a period, not at once.
    // The log's length is known again only from the next commit: until one has come, the one
    // it had when it was last started over stands for a log already started over.
    const auto now = std::chrono::steady_clock::now();
    const long long frames = logFrames_.load(std::memory_order_relaxed);
    if (logBytes() <= options_.logLimitBytes / 2 || now < nextEarlyRestart_ || frames == earlyRestartFrames_) return;
    std::lock_guard write(writeMutex_);
    std::lock_guard running(checkpointRun_);
    if (restartLog(cp, Restart::Likely, std::chrono::milliseconds(0)))
        earlyRestartFrames_ = frames;
    else
        nextEarlyRestart_ = now + std::chrono::milliseconds(options_.checkpointMs);
}

// Looks in the thread's own slot, then in the pool, and only then opens a new connection; null
// when that fails.
SqliteStore::Conn* SqliteStore::takeReader() {
    // The slot is emptied as the connection is taken, so a read nested in another on the same
    // thread gets a different connection.
    if (keptReader.store == id_ && keptReader.conn) return std::exchange(keptReader.conn, nullptr);
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            Conn* c = idle_.back();
            idle_.pop_back();
            return c;
        }
    }
    auto c = std::make_unique<Conn>();
    std::string error;
    if (!openConn(*c, file_, SQLITE_OPEN_READONLY, error)) {
        std::fprintf(stderr, "store: %s\n", error.c_str());
        return nullptr;
    }
    std::lock_guard lock(poolMutex_);
    // Growing the vector moves the unique_ptrs but not the connections, so pointers handed out
    // earlier stay valid.
    readers_.push_back(std::move(c));
    return readers_.back().get();
}

void SqliteStore::giveBack(Conn* c) {
    // A slot already in use, by a nested read or by another store, is left alone and the
    // connection goes to the pool, where any thread can take it.
    if (!keptReader.conn) {
        keptReader = {id_, c};
        return;
    }
    std::lock_guard lock(poolMutex_);
    idle_.push_back(c);
}

bool SqliteStore::open(const std::filesystem::path& file, std::string& error) {
    file_ = file;
    writer_ = std::make_unique<Conn>();
    if (!openConn(*writer_, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) return false;
    Conn& w = *writer_;
    auto fail = [&](const char* what) {
        error = file.string() + ": " + what + " (" + sqlite3_errmsg(w.db) + ")";
        return false;
    };
    // The page size first: it can be set only while the file is empty and not yet in WAL mode.
    if (!w.exec(("PRAGMA page_size=" + std::to_string(kNewFilePageBytes) + ";").c_str()))
        return fail("cannot be prepared");
    {
        Step s(w, "PRAGMA page_size");
        if (s.step() != SQLITE_ROW) return fail("cannot be read");
        pageBytes_ = s.columnInt(0);
    }
    if (!w.exec("PRAGMA journal_mode=WAL;") || !w.exec("PRAGMA synchronous=NORMAL;") ||
        !w.exec(("PRAGMA journal_size_limit=" + std::to_string(options_.logLimitBytes) + ";").c_str()))
        return fail("cannot use write-ahead logging");
    // Version 1 is the table as the first server made it (no version table); version 2 adds the
    // version table itself; version 3 the records' escaped copies. Each step runs once, in a
    // transaction with its version.
    if (!w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"))
        return fail("cannot be prepared");
    long long version = 0;
    {
        Step s(w, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (s.step() != SQLITE_ROW) return fail("cannot be read");
        version = s.columnInt(0);
    }
    if (version > kSchemaVersion) {
        error = file.string() + ": made by a newer server (schema version " + std::to_string(version) + ")";
        return false;
    }
    for (const Migration& m : kMigrations) {
        if (m.to <= version) continue;
        Transaction t(w);
        if (!t.ok() || !w.exec(m.sql) || !w.exec("DELETE FROM schema_version;") ||
            !w.exec(("INSERT INTO schema_version VALUES(" + std::to_string(m.to) + ")").c_str()) || !t.commit())
            return fail("cannot be brought to the current schema");
    }
    {
        Step s(w, "SELECT COALESCE(MAX(grade_seq), 0) FROM players");
        if (s.step() != SQLITE_ROW) return fail("cannot be read");
        lastSeq_ = s.columnInt(0);
    }
    // The checkpoint connection reads once first: a connection that has never read does not
    // know the file is in WAL mode, and its checkpoints do nothing.
    auto cp = std::make_shared<Conn>();
    std::string cpError;
    bool cpReady = openConn(*cp, file, SQLITE_OPEN_READWRITE, cpError);
    if (cpReady) {
        Step s(*cp, "SELECT COUNT(*) FROM schema_version");
        cpReady = s.step() == SQLITE_ROW;
    }
    if (!cpReady || !w.exec("PRAGMA wal_autocheckpoint=0;")) {
        // The writes then copy the log back themselves, as SQLite does by default.
        std::fprintf(stderr, "store: no checkpoint thread (%s); the writes copy the log back\n",
                     cpError.empty() ? "its connection cannot read" : cpError.c_str());
        w.exec("PRAGMA wal_autocheckpoint=1000;");
        return true;
    }
    const auto every = std::chrono::milliseconds(options_.checkpointMs);
    // A commit that leaves the log past half its limit wakes the checkpoint at once: under a
    // heavy save load the log would otherwise grow by a whole period's writes past its limit.
    sqlite3_wal_hook(
        w.db,
        [](void* self, sqlite3*, const char*, int frames) {
            auto* store = static_cast<SqliteStore*>(self);
            store->logFrames_.store(frames, std::memory_order_relaxed);
            if (static_cast<long long>(frames) * store->pageBytes_ > store->options_.logLimitBytes / 2 &&
                !store->checkpointDue_.exchange(true)) {
                { std::lock_guard lock(store->checkpointMutex_); }
                store->checkpointWake_.notify_all();
            }
            return SQLITE_OK;
        },
        this);
    checkpointer_ = std::thread([this, cp, every] {
        std::unique_lock lock(checkpointMutex_);
        for (;;) {
            checkpointWake_.wait_for(lock, every, [this] { return stopping_ || checkpointDue_.load(); });
            if (stopping_) break;
            lock.unlock();
            checkpointDue_ = false;
            checkpoint(*cp);
            restartEarly(*cp);
            lock.lock();
        }
    });
    return true;
}

CloudStore::Result SqliteStore::newPlayer(const std::string& uid, const std::string& name) {
    const auto lock = lockWriter(logBytesOf(0, 1));
    Step s(*writer_,
           "INSERT INTO players(uid, name, registered) VALUES(?1, ?2, 1) "
           "ON CONFLICT(uid) DO UPDATE SET name = excluded.name, registered = 1 WHERE registered = 0");
    if (s.text(1, uid).text(2, name).step() != SQLITE_DONE) return Result::Failed;
    return sqlite3_changes(writer_->db) == 0 ? Result::Conflict : Result::Ok;
}

CloudStore::Result SqliteStore::renamePlayer(const std::string& uid, const std::string& name) {
    const auto lock = lockWriter(logBytesOf(0, 1));
    Step s(*writer_, "UPDATE players SET name = ?2 WHERE uid = ?1 AND registered = 1");
    if (s.text(1, uid).text(2, name).step() != SQLITE_DONE) return Result::Failed;
    return sqlite3_changes(writer_->db) == 0 ? Result::NotFound : Result::Ok;
}

CloudStore::Result SqliteStore::updateGrade(const std::string& uid, const std::string& name, long long level,
                                            double score, std::optional<RankKey>& before, GradeRow& after) {
    const auto lock = lockWriter(logBytesOf(0, 1));
    Conn& w = *writer_;
    Transaction t(w);
    if (!t.ok()) return Result::Failed;
    before.reset();
    std::string oldName;
    {
        Step s(w, "SELECT name, graded, level, score, grade_seq FROM players WHERE uid = ?1");
        const int rc = s.text(1, uid).step();
        if (rc == SQLITE_ROW) {
            oldName = s.columnText(0);
            if (s.columnInt(1) != 0) before = RankKey{s.columnReal(3), s.columnInt(2), s.columnInt(4)};
        } else if (rc != SQLITE_DONE) {
            return Result::Failed;
        }
    }
    const long long seq = lastSeq_ + 1;
    Step s(w,
           "INSERT INTO players(uid, name, graded, level, score, grade_seq) VALUES(?1, ?2, 1, ?3, ?4, ?5) "
           "ON CONFLICT(uid) DO UPDATE SET "
           " name = CASE WHEN excluded.name <> '' THEN excluded.name ELSE players.name END,"
           " graded = 1, level = excluded.level, score = excluded.score, grade_seq = excluded.grade_seq");
    if (s.text(1, uid).text(2, name).integer(3, level).real(4, score).integer(5, seq).step() != SQLITE_DONE ||
        !t.commit())
        return Result::Failed;
    lastSeq_ = seq;
    after = {uid, name.empty() ? oldName : name, {score, level, seq}};
    return Result::Ok;
}

// A player who exists but has no grade is NotFound too, as the query asks for graded = 1.
CloudStore::Result SqliteStore::grade(const std::string& uid, GradeRow& out) {
    Reader r(*this);
    if (!r) return Result::Failed;
    Step s(*r, kSelectGrade);
    const int rc = s.text(1, uid).step();
    if (rc == SQLITE_DONE) return Result::NotFound;
    if (rc != SQLITE_ROW) return Result::Failed;
    out = {uid, s.columnText(0), {s.columnReal(2), s.columnInt(1), s.columnInt(3)}};
    return Result::Ok;
}

CloudStore::Result SqliteStore::pageFrom(const RankKey& from, int count, std::vector<GradeRow>& out) {
    out.clear();
    Reader r(*this);
    if (!r) return Result::Failed;
    Step s(*r, kPageFrom);
    s.real(1, from.score).integer(2, from.level).integer(3, from.seq).integer(4, count);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back(rowOf(s));
    return rc == SQLITE_DONE ? Result::Ok : Result::Failed;
}

struct SqliteStore::PendingSave {
    enum class State { Waiting, Written, Leading };
    const std::string* uid;
    const std::string* data;
    const std::string* quoted;
    size_t bytes() const { return data->size() + quoted->size(); }
    Result result = Result::Failed;
    State state = State::Waiting;  // under saveMutex_
    std::condition_variable wake;  // woken alone, when its state changes
};

std::vector<SqliteStore::PendingSave*> SqliteStore::takeGroup() {
    // The oldest saves first, up to an eighth of the log's limit (one at least): a group of
    // large records would otherwise carry the log far past its limit in one transaction.
    const size_t bound = static_cast<size_t>(std::max<long long>(1, options_.logLimitBytes / 8));
    size_t taken = 0, bytes = 0;
    while (taken < saveQueue_.size() && (taken == 0 || bytes + saveQueue_[taken]->bytes() <= bound))
        bytes += saveQueue_[taken++]->bytes();
    std::vector<PendingSave*> group(saveQueue_.begin(), saveQueue_.begin() + static_cast<long>(taken));
    saveQueue_.erase(saveQueue_.begin(), saveQueue_.begin() + static_cast<long>(taken));
    return group;
}

CloudStore::Result SqliteStore::saveData(const std::string& uid, const std::string& data, const std::string& quoted) {
    PendingSave me{&uid, &data, &quoted};
    std::unique_lock lock(saveMutex_);
    saveQueue_.push_back(&me);
    if (!saveLeader_) {
        saveLeader_ = true;
        me.state = PendingSave::State::Leading;
    }
    // Each waiting save is woken alone, once: when it is written, or when it is its turn to
    // write the next group (no wake-up of every waiter for each group).
    me.wake.wait(lock, [&me] { return me.state != PendingSave::State::Waiting; });
    while (me.state == PendingSave::State::Leading) {
        // This thread writes the saves waiting now, its own among them, in one transaction.
        const std::vector<PendingSave*> group = takeGroup();
        lock.unlock();
        writeGroup(group);
        lock.lock();
        for (PendingSave* p : group) {
            if (p == &me) continue;
            p->state = PendingSave::State::Written;
            p->wake.notify_one();  // under the lock: p lives until its thread has it again
        }
        if (std::find(group.begin(), group.end(), &me) == group.end()) continue;
        me.state = PendingSave::State::Written;
        if (saveQueue_.empty()) {
            saveLeader_ = false;
        } else {
            saveQueue_.front()->state = PendingSave::State::Leading;
            saveQueue_.front()->wake.notify_one();
        }
    }
    return me.result;
}

void SqliteStore::writeGroup(const std::vector<PendingSave*>& group) {
    size_t payload = 0;
    for (const PendingSave* p : group) payload += p->bytes();
    const auto write = lockWriter(logBytesOf(payload, group.size()));
    Transaction t(*writer_);
    bool ok = t.ok();
    for (PendingSave* p : group) {
        Step s(*writer_,
               "INSERT INTO players(uid, data, data_json) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(uid) DO UPDATE SET data = excluded.data, data_json = excluded.data_json");
        s.text(1, *p->uid).text(2, *p->data).text(3, *p->quoted);
        p->result = ok && s.step() == SQLITE_DONE ? Result::Ok : Result::Failed;
    }
    if (!ok || !t.commit())
        for (PendingSave* p : group) p->result = Result::Failed;
}

CloudStore::Result SqliteStore::loadData(const std::string& uid, std::string& out) {
    out.clear();
    return readData("SELECT data FROM players WHERE uid = ?1", uid, out);
}

CloudStore::Result SqliteStore::appendQuotedData(const std::string& uid, std::string& out) {
    return readData("SELECT data_json FROM players WHERE uid = ?1", uid, out);
}

CloudStore::Result SqliteStore::readData(const char* sql, const std::string& uid, std::string& out) {
    Reader r(*this);
    if (!r) return Result::Failed;
    Step s(*r, sql);
    const int rc = s.text(1, uid).step();
    if (rc == SQLITE_DONE) return Result::NotFound;
    if (rc != SQLITE_ROW) return Result::Failed;
    if (s.columnNull(0)) return Result::NotFound;
    s.appendText(0, out);
    return Result::Ok;
}

// f runs in the middle of the read with no store mutex held, in no set order. A slow f keeps the
// read open, which holds up checkpoints, and a Failed result can follow calls already made.
CloudStore::Result SqliteStore::forEachGrade(const std::function<void(const std::string&, const RankKey&)>& f) {
    Reader r(*this);
    if (!r) return Result::Failed;
    Step s(*r, "SELECT uid, score, level, grade_seq FROM players WHERE graded = 1");
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) f(s.columnText(0), {s.columnReal(1), s.columnInt(2), s.columnInt(3)});
    return rc == SQLITE_DONE ? Result::Ok : Result::Failed;
}

// INDEXED BY makes the statement fail if the index cannot be used, instead of quietly sorting the
// whole table.
CloudStore::Result SqliteStore::forEachKey(const std::function<void(const RankKey&)>& f) {
    Reader r(*this);
    if (!r) return Result::Failed;
    // Read from the ordering index alone (it holds every column asked for), in its order.
    Step s(*r,
           "SELECT score, level, grade_seq FROM players INDEXED BY players_board WHERE graded = 1 "
           "ORDER BY score DESC, level DESC, grade_seq");
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) f({s.columnReal(0), s.columnInt(1), s.columnInt(2)});
    return rc == SQLITE_DONE ? Result::Ok : Result::Failed;
}

CloudStore::Result SqliteStore::countGraded(long long& out) {
    Reader r(*this);
    if (!r) return Result::Failed;
    Step s(*r, "SELECT COUNT(*) FROM players INDEXED BY players_board WHERE graded = 1");
    if (s.step() != SQLITE_ROW) return Result::Failed;
    out = s.columnInt(0);
    return Result::Ok;
}

CloudStore::Result SqliteStore::bulkGrades(const std::vector<GradeRow>& rows) {
    // A bulk load (filling a store to measure it) passes the limit when it is larger.
    const auto lock = lockWriter(logBytesOf(0, rows.size()));
    Conn& w = *writer_;
    Transaction t(w);
    if (!t.ok()) return Result::Failed;
    long long seq = lastSeq_;
    for (const auto& row : rows) {
        Step s(w,
               "INSERT INTO players(uid, name, registered, graded, level, score, grade_seq) "
               "VALUES(?1, ?2, 1, 1, ?3, ?4, ?5) ON CONFLICT(uid) DO UPDATE SET name = excluded.name, graded = 1, "
               "level = excluded.level, score = excluded.score, grade_seq = excluded.grade_seq");
        if (s.text(1, row.uid).text(2, row.name).integer(3, row.key.level).real(4, row.key.score).integer(5, ++seq)
                .step() != SQLITE_DONE)
            return Result::Failed;
    }
    if (!t.commit()) return Result::Failed;
    lastSeq_ = seq;
    return Result::Ok;
}

}  // namespace tarvo::server
