#include "platform/SqlitePrefsStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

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

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = file.string() + ": cannot open the preferences store (" +
                (db ? std::string(sqlite3_errmsg(db)) : std::string("out of memory")) + ")";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, file));
    sqlite3_busy_timeout(db, 5000);
    // journal_mode answers with the mode in force; anything but "wal" means WAL is unavailable.
    std::string mode;
    {
        Stmt st(db, "PRAGMA journal_mode=WAL");
        if (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st.s, 0);
            if (t) mode = reinterpret_cast<const char*>(t);
        }
    }
    if (mode != "wal") {
        error = file.string() + ": the preferences store cannot use write-ahead logging (mode \"" + mode + "\")";
        return nullptr;
    }
    if (!store->exec("PRAGMA synchronous=FULL") ||
        !store->exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) {
        error = file.string() + ": cannot prepare the preferences store (" + sqlite3_errmsg(db) + ")";
        return nullptr;
    }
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

std::optional<std::string> SqlitePrefsStore::get(std::string_view key) const {
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ?1");
    if (!st.s || !st.bind(1, key)) {
        Log::error("Prefs: reading \"" + keyText(key) + "\" failed: " + sqlite3_errmsg(db_));
        return std::nullopt;
    }
    const int rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        const int n = sqlite3_column_bytes(st.s, 0);
        return std::string(t ? t : "", static_cast<size_t>(n));
    }
    if (rc != SQLITE_DONE) Log::error("Prefs: reading \"" + keyText(key) + "\" failed: " + sqlite3_errmsg(db_));
    return std::nullopt;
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
