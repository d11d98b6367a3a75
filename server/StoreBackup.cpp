/*
 * Copies an SQLite store into a backup, puts a backup back in place, and holds the lock that keeps
 * servers and restores apart. Both directions write to a temporary file beside the target, switch
 * it to a journal mode that needs no separate log, sync it, and only then rename it to its final
 * name. A backup takes no file lock and so can run beside a server. A restore and
 * ServerLock::take() both ask for the same exclusive flock on the store file, so whichever comes
 * second is refused at once.
 */
#include "StoreBackup.h"

#include "SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace tarvo::server {
namespace {

namespace fs = std::filesystem;

struct Db {
    // Owned by this struct. SQLite usually hands back a handle even when opening fails, which is
    // needed for the message and must still be closed; it stays null only when memory ran out.
    sqlite3* db = nullptr;
    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() { close(); }
    void close() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

bool openDb(Db& d, const fs::path& file, int flags, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &d.db, flags, nullptr) != SQLITE_OK) {
        error = file.string() + ": cannot be opened (" + d.message() + ")";
        return false;
    }
    // Waits up to 5 seconds for another connection's lock before a call reports busy.
    sqlite3_busy_timeout(d.db, 5000);
    return true;
}

// Copies every page of `from` into `to` in one step: one read transaction, so one moment's copy.
bool copyPages(Db& from, Db& to, long long& pages, std::string& error) {
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b) {
        // SQLite records a failed start on the destination connection, so the message is read from
        // there.
        error = "the copy cannot start (" + to.message() + ")";
        return false;
    }
    const int rc = sqlite3_backup_step(b, -1);
    // The count must be read before finish, which frees the backup object.
    pages = sqlite3_backup_pagecount(b);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        error = std::string("the copy failed (") + sqlite3_errstr(rc) + ")";
        return false;
    }
    return true;
}

bool exec(Db& d, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(d.db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : "failed";
    sqlite3_free(msg);
    return false;
}

// A copy stands on its own: no log beside it, its contents synced to the disk.
bool settle(Db& d, std::string& error) { return exec(d, "PRAGMA journal_mode=DELETE;", error); }

void syncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Syncing a folder makes a rename inside it last through a power loss. A bare name such as
// "cloud.db" has an empty parent, which means the current folder.
void syncFolder(const fs::path& dir) { syncFile(dir.empty() ? fs::path(".") : dir); }

// Whether the file holds the tables of a Tarvo store.
bool isTarvoStore(Db& d, std::string& error) {
    sqlite3_stmt* s = nullptr;
    // Opening does not read the file yet, so one that is no database at all is first noticed here.
    if (sqlite3_prepare_v2(d.db,
                           "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('players', "
                           "'schema_version')",
                           -1, &s, nullptr) != SQLITE_OK) {
        error = "not a Tarvo store (" + d.message() + ")";
        return false;
    }
    const bool both = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 2;
    sqlite3_finalize(s);
    if (!both) error = "not a Tarvo store (no players or schema_version table)";
    return both;
}

void removeFiles(const fs::path& file) {
    // Missing files are no error. Leftover logs must go too, since SQLite would take a "-wal" or
    // "-journal" for the log of a new file with the same name.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
}

// A name beside the store for the one a restore replaces: cloud.db.before-restore-20270104-193000.
fs::path asideName(const fs::path& target) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path aside = target.string() + ".before-restore-" + stamp;
    // A second restore within the same second finds the name taken and gets "-2" appended, then
    // "-3", so an earlier kept store is not overwritten.
    for (int i = 2; fs::exists(aside); ++i) aside = target.string() + ".before-restore-" + stamp + "-" + std::to_string(i);
    return aside;
}

// Moves the store and its log aside, whole, so SQLite finds them together there.
bool moveAside(const fs::path& target, fs::path& aside, std::string& error) {
    aside = asideName(target);
    std::error_code ec;
    fs::rename(target, aside, ec);
    if (ec) {
        error = target.string() + ": cannot be kept aside (" + ec.message() + ")";
        return false;
    }
    // SQLite finds a log by the database's name. Left behind, it would be missing from the old
    // store and be matched with the new file put under the target name.
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(target.string() + suffix)) fs::rename(target.string() + suffix, aside.string() + suffix, ec);
    return true;
}

}  // namespace

bool backupStore(const fs::path& source, const fs::path& target, BackupReport& report, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    if (!fs::exists(source)) {
        error = source.string() + ": no such store";
        return false;
    }
    // In the target's own folder, so the rename stays on one file system and replaces the target
    // in one step.
    const fs::path partial = target.string() + ".partial";
    removeFiles(partial);
    {
        // This scope closes both connections before the file is synced and renamed.
        Db from, to;
        if (!openDb(from, source, SQLITE_OPEN_READONLY, error)) return false;
        if (!isTarvoStore(from, error)) {
            error = source.string() + ": " + error;
            return false;
        }
        // The copied pages carry the source's journal mode, so settle() has to follow copyPages().
        if (!openDb(to, partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error) ||
            !copyPages(from, to, report.pages, error) || !settle(to, error)) {
            // Closed first, so SQLite no longer has the files in use when they are removed.
            to.close();
            removeFiles(partial);
            return false;
        }
    }
    // Synced before the rename, or a power loss could leave the final name on incomplete data.
    syncFile(partial);
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (ec) {
        removeFiles(partial);
        error = target.string() + ": cannot be written (" + ec.message() + ")";
        return false;
    }
    syncFolder(target.parent_path());
    report.bytes = static_cast<long long>(fs::file_size(target, ec));
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

bool restoreStore(const fs::path& backup, const fs::path& target, fs::path& keptAside, std::string& error) {
    keptAside.clear();
    // No server may have the store open: the lock it holds while it runs is taken here for good.
    int lockFd = -1;
    if (fs::exists(target)) {
        lockFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        // LOCK_NB fails at once instead of waiting for a server to stop. The lock belongs to the
        // open file, not its name, so it stays with the old store when that is moved aside.
        if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            if (lockFd >= 0) ::close(lockFd);
            error = target.string() + ": a server is using it; stop the server first";
            return false;
        }
    }
    // Serves as a scope guard: every return below closes the descriptor, which drops the lock. The
    // pointer is never null, so the deleter also runs when there was no store and must check for
    // -1.
    const std::unique_ptr<int, void (*)(int*)> unlock(&lockFd, [](int* fd) {
        if (*fd >= 0) ::close(*fd);
    });
    // A store put back on a fresh machine: its folder may not be there yet.
    std::error_code made;
    // A failure is not checked here; it shows when the incoming file cannot be created.
    if (!target.parent_path().empty()) fs::create_directories(target.parent_path(), made);
    const fs::path incoming = target.string() + ".restoring";
    removeFiles(incoming);
    {
        Db from, to;
        long long pages = 0;
        if (!openDb(from, backup, SQLITE_OPEN_READONLY, error)) return false;
        if (!isTarvoStore(from, error)) {
            error = backup.string() + ": " + error;
            return false;
        }
        if (!openDb(to, incoming, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error) ||
            !copyPages(from, to, pages, error)) {
            to.close();
            removeFiles(incoming);
            return false;
        }
    }
    // Opened as the server opens it: a newer schema is refused, an older one brought up to date.
    {
        SqliteStore store;
        if (!store.open(incoming, error)) {
            removeFiles(incoming);
            // The user knows the backup's name, not the temporary one, so "cloud.db.restoring:
            // reason" becomes "old.db: reason".
            const std::string named = incoming.string() + ": ";
            if (error.rfind(named, 0) == 0) error.erase(0, named.size());
            error = backup.string() + ": " + error;
            return false;
        }
        store.close();
    }
    {
        Db settled;
        // Leaving write-ahead logging needs the only connection to the file, so the store above
        // must be closed by now.
        if (!openDb(settled, incoming, SQLITE_OPEN_READWRITE, error) || !settle(settled, error)) {
            removeFiles(incoming);
            return false;
        }
    }
    syncFile(incoming);
    // The old store is moved only after the copy has passed every check, so an earlier failure
    // leaves it untouched.
    if (fs::exists(target) && !moveAside(target, keptAside, error)) {
        removeFiles(incoming);
        return false;
    }
    std::error_code ec;
    fs::rename(incoming, target, ec);
    if (ec) {
        // By now any old store bears its new name, so the message says where it is.
        error = target.string() + ": cannot be put in place (" + ec.message() + "); the old store is " + keptAside.string();
        return false;
    }
    syncFolder(target.parent_path());
    return true;
}

ServerLock::~ServerLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool ServerLock::take(const fs::path& store, std::string& error) {
    // The file must already exist, as nothing here creates it. O_CLOEXEC keeps a program started
    // by the server from inheriting the descriptor and with it the lock.
    fd_ = ::open(store.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = store.string() + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    // One server a file: its answers and rank index trust that nobody else writes the store.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = store.string() + ": another server is using it, or a restore is putting a copy in place";
        return false;
    }
    return true;
}

}  // namespace tarvo::server
