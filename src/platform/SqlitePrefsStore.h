#pragma once
// The preferences store kept in an SQLite file in the user folder. The database runs in WAL mode
// with synchronous=FULL and every write is one transaction, so a value that set() has stored
// survives a crash or a kill of the process, and a write cut off half-way leaves the old value.

#include "platform/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvo {

class SqlitePrefsStore final : public PrefsStore {
public:
    // Opens (creating when needed) the store at `file`; null with an error naming the file.
    static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& file, std::string& error);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<std::string> get(std::string_view key) const override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    std::vector<std::string> keys() const override;

    const std::filesystem::path& file() const { return file_; }

private:
    SqlitePrefsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool exec(const char* sql);
    bool write(const char* sql, std::string_view key, const std::string_view* value);

    sqlite3* db_;
    std::filesystem::path file_;
};

}  // namespace tarvo
