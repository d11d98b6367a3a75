#pragma once
// The preferences store kept in an SQLite file in the user folder. The database runs in WAL mode
// with synchronous=FULL and every write is one transaction, so a value that set() has stored
// survives a crash or a kill of the process, and a write cut off half-way leaves the old value.
//
// A store file that cannot be used (not a database, a damaged header or page, a truncated or
// empty file) is never deleted or written over: open() moves it (with its -wal and -shm files)
// aside under "<name>.damaged-<UTC time>", copies every row that can still be read into a new
// store at the old name and says so in recovery(). See docs/recovery.md for what the player sees.

#include "platform/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvo {

class SqlitePrefsStore final : public PrefsStore {
public:
    // What open() found and did with a store that could not be used.
    struct Recovery {
        bool happened = false;
        std::string reason;               // what was wrong with the file
        std::filesystem::path movedTo;    // where the unusable file now lies
        size_t rowsKept = 0;              // rows copied into the new store
        std::vector<std::string> keysKept;
    };

    // Opens (creating when needed) the store at `file`, setting an unusable file aside as above;
    // null with an error naming the file when no usable store can be had there at all.
    static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& file, std::string& error);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<std::string> get(std::string_view key) const override;
    PrefsRead read(std::string_view key) const override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    std::vector<std::string> keys() const override;

    const std::filesystem::path& file() const { return file_; }
    const Recovery& recovery() const { return recovery_; }

private:
    SqlitePrefsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    // Opens the file as a store and checks it; null with the reason when it cannot be used.
    static std::unique_ptr<SqlitePrefsStore> openChecked(const std::filesystem::path& file, std::string& reason);
    bool exec(const char* sql);
    bool write(const char* sql, std::string_view key, const std::string_view* value);

    sqlite3* db_;
    std::filesystem::path file_;
    Recovery recovery_;
};

}  // namespace tarvo
