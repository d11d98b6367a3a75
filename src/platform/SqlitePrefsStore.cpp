#include "platform/SqlitePrefsStore.h"

#include "platform/Host.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

namespace tarvo {

namespace {

// A prepared statement that finalizes itself.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool bind(int i, std::string_view text) {
        return sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
};

std::string keyText(std::string_view key) { return std::string(key); }

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::openChecked(const std::filesystem::path& file,
                                                              std::string& reason) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        reason = db ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, file));
    sqlite3_busy_timeout(db, 5000);
    // Until the file has passed the checks, closing it must not write the log into it: a file
    // that fails is kept exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The first statements read the header: a file that is not a database fails here.
    std::string mode;
    {
        Stmt st(db, "PRAGMA journal_mode=WAL");
        if (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st.s, 0);
            if (t) mode = reinterpret_cast<const char*>(t);
        }
    }
    if (mode != "wal") {
        // journal_mode answers with the mode in force; no answer means the file could not be read.
        reason = mode.empty() ? std::string(sqlite3_errmsg(db))
                              : "write-ahead logging is unavailable (mode \"" + mode + "\")";
        return nullptr;
    }
    if (!store->exec("PRAGMA synchronous=FULL") ||
        !store->exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) {
        reason = sqlite3_errmsg(db);
        return nullptr;
    }
    // Damaged pages of the table or its index show here rather than at the first write.
    std::string check;
    {
        Stmt st(db, "PRAGMA quick_check(1)");
        const int rc = st.s ? sqlite3_step(st.s) : SQLITE_ERROR;
        if (rc == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st.s, 0);
            check = t ? reinterpret_cast<const char*>(t) : "";
        } else {
            check = sqlite3_errmsg(db);
        }
    }
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');
        reason = "damaged (" + check + ")";
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
}

namespace {

namespace fs = std::filesystem;

const char* const kCompanions[] = {"", "-wal", "-shm"};

fs::path withSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

bool anyExists(const fs::path& base) {
    std::error_code ec;
    for (const char* c : kCompanions)
        if (fs::exists(withSuffix(base, c), ec)) return true;
    return false;
}

// "<file>.damaged-<UTC time>", with a number added when that name is taken.
fs::path asideName(const fs::path& file) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    fs::path base = withSuffix(file, std::string(".damaged-") + stamp);
    for (int n = 2; anyExists(base); ++n) base = withSuffix(file, std::string(".damaged-") + stamp + "-" + std::to_string(n));
    return base;
}

// Moves the file and its companions to `to`; false (leaving what was not moved) on a failure.
bool moveAside(const fs::path& file, const fs::path& to, std::string& error) {
    for (const char* c : kCompanions) {
        std::error_code ec;
        const fs::path from = withSuffix(file, c);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, withSuffix(to, c), ec);
        if (ec) {
            error = "cannot move " + from.string() + " aside: " + ec.message();
            return false;
        }
    }
    return true;
}

// Every row that can still be read from a store set aside, read from a scratch copy so the
// kept file stays exactly as it was found.
std::vector<std::pair<std::string, std::string>> salvage(const fs::path& aside) {
    std::vector<std::pair<std::string, std::string>> rows;
    const fs::path scratch = withSuffix(aside, ".salvage");
    std::error_code ec;
    for (const char* c : kCompanions)
        if (fs::exists(withSuffix(aside, c), ec)) fs::copy_file(withSuffix(aside, c), withSuffix(scratch, c), ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // A table scan: it reads past a damaged index.
        Stmt st(db, "SELECT key, value FROM prefs NOT INDEXED");
        while (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
            const int n = sqlite3_column_bytes(st.s, 1);
            if (k && v) rows.emplace_back(k, std::string(v, static_cast<size_t>(n)));
        }
    }
    sqlite3_close(db);
    for (const char* c : kCompanions) fs::remove(withSuffix(scratch, c), ec);
    return rows;
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string reason;
    std::unique_ptr<SqlitePrefsStore> store;
    // A file that exists but is empty (with no write-ahead log to fill it) held a store once: it
    // is treated as damaged, not as a new store, so the player hears of it.
    const bool existed = std::filesystem::exists(file, ec);
    const auto size = existed ? std::filesystem::file_size(file, ec) : 0;
    const auto walSize = std::filesystem::exists(withSuffix(file, "-wal"), ec)
                             ? std::filesystem::file_size(withSuffix(file, "-wal"), ec)
                             : 0;
    if (existed && size == 0 && walSize == 0) {
        reason = "the file is empty";
    } else {
        store = openChecked(file, reason);
        if (store) return store;
    }

    // Unusable: set it aside untouched, start a new store and copy into it what can be read.
    const std::filesystem::path aside = asideName(file);
    std::string why;
    if (!moveAside(file, aside, why)) {
        error = file.string() + ": the preferences store cannot be used (" + reason + ") and " + why;
        return nullptr;
    }
    Log::error("Prefs: " + file.string() + " cannot be used (" + reason + "); moved aside to " + aside.string());
    const auto rows = salvage(aside);
    std::string fresh;
    store = openChecked(file, fresh);
    if (!store) {
        error = file.string() + ": cannot create a new preferences store (" + fresh + ")";
        return nullptr;
    }
    Recovery& r = store->recovery_;
    r.happened = true;
    r.reason = reason;
    r.movedTo = aside;
    for (const auto& [key, value] : rows) {
        if (!store->set(key, value)) continue;
        ++r.rowsKept;
        r.keysKept.push_back(key);
    }
    Log::warn("Prefs: a new store was started with " + std::to_string(r.rowsKept) + " row(s) read from the old one");
    return store;
}

SqlitePrefsStore::~SqlitePrefsStore() { sqlite3_close(db_); }

bool SqlitePrefsStore::exec(const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        Log::error(std::string("Prefs: ") + sql + " failed: " + (msg ? msg : sqlite3_errstr(rc)));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

PrefsRead SqlitePrefsStore::read(std::string_view key) const {
    PrefsRead r;
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ?1");
    const int rc = st.s && st.bind(1, key) ? sqlite3_step(st.s) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        const int n = sqlite3_column_bytes(st.s, 0);
        r.status = PrefsRead::Status::Found;
        r.value.assign(t ? t : "", static_cast<size_t>(n));
    } else if (rc != SQLITE_DONE) {
        r.status = PrefsRead::Status::Failed;
        r.error = sqlite3_errmsg(db_);
        Log::error("Prefs: reading \"" + keyText(key) + "\" failed: " + r.error);
    }
    return r;
}

std::optional<std::string> SqlitePrefsStore::get(std::string_view key) const {
    PrefsRead r = read(key);
    if (r.status != PrefsRead::Status::Found) return std::nullopt;
    return std::move(r.value);
}

bool SqlitePrefsStore::write(const char* sql, std::string_view key, const std::string_view* value) {
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = false;
    {
        Stmt st(db_, sql);
        ok = st.s && st.bind(1, key) && (!value || st.bind(2, *value)) && sqlite3_step(st.s) == SQLITE_DONE;
    }
    if (!ok) {
        Log::error("Prefs: writing \"" + keyText(key) + "\" failed: " + sqlite3_errmsg(db_));
        exec("ROLLBACK");
        return false;
    }
    if (!exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    host::storageWritten();
    return true;
}

bool SqlitePrefsStore::set(std::string_view key, std::string_view value) {
    return write("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 key, &value);
}

bool SqlitePrefsStore::remove(std::string_view key) { return write("DELETE FROM prefs WHERE key = ?1", key, nullptr); }

std::vector<std::string> SqlitePrefsStore::keys() const {
    std::vector<std::string> out;
    Stmt st(db_, "SELECT key FROM prefs ORDER BY key");
    while (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        out.emplace_back(t ? t : "");
    }
    return out;
}

}  // namespace tarvo
