#pragma once
// Backups of the embedded store. backup() copies a store that a server is using, with SQLite's
// online backup in one read transaction: a consistent copy as of its start while the server's
// writes go on (its log grows meanwhile, and is copied back after). restore() puts a copy back
// in place of a store no server is using: the copy must be a Tarvo store of this server's schema
// or an older one (brought up to date), and the store it replaces is kept aside, never removed.
//
// A server holds a shared lock on its store's file (ServerLock) while it runs; restore takes it
// exclusively, so it refuses while any server has the store open.

#include <filesystem>
#include <string>

namespace tarvo::server {

struct BackupReport {
    long long pages = 0;
    long long bytes = 0;
    double seconds = 0;
};

// Copies the store `source` to `target` (written beside it first, then renamed into place, so a
// backup that fails leaves no half file under the name). False with the reason.
bool backupStore(const std::filesystem::path& source, const std::filesystem::path& target, BackupReport& report,
                 std::string& error);

// Puts the copy `backup` in place of the store `target`; `keptAside` names where the replaced
// store went (empty when there was none). False with the reason, the store then unchanged.
bool restoreStore(const std::filesystem::path& backup, const std::filesystem::path& target,
                  std::filesystem::path& keptAside, std::string& error);

// The lock a running server holds on its store's file: one server a file (what it keeps of the
// records and the ranks in memory holds only while no other process writes the file), and no
// restore under it.
class ServerLock {
public:
    ServerLock() = default;
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;
    // False with the reason when the file cannot be opened, or another server or a restore holds it.
    bool take(const std::filesystem::path& store, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace tarvo::server
