/*
 * Runs the SQLite key-value store and the device id against real files in a temporary directory.
 * The store tests write through a SqlitePrefsStore, then reopen the file or reach it through a
 * plain SQLite connection. For recovery, GoodStore builds a sound file and notes where its pages
 * lie, a damage function spoils it, and the next open must set that file aside and start a new
 * one.
 */
#include "platform/DeviceId.h"
#include "platform/SqlitePrefsStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

// Process id and test name keep parallel runs apart, and leftovers under the same name are cleared
// first. It can only be built inside a running test, since current_test_info() is null elsewhere.
// Declare it before any store: locals are destroyed in reverse order, so the store closes before
// its directory is removed.
struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() /
               ("tarvo-prefs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Returns the first column of the first row as text, or an empty string if the statement cannot be
// prepared or yields no row; std::stoi on that empty result would throw.
std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // Finalizing has to come first, as sqlite3_close refuses to close a connection that still has
    // statements. A null statement is a harmless no-op here.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(SqlitePrefsStore, KeepsValuesAcrossReopeningInWalMode) {
    TempDir dir;
    // TempDir does not create "sub", so open has to make the missing parent directory itself.
    const fs::path file = dir.path / "sub" / "prefs.db";
    std::string error;
    {
        auto store = SqlitePrefsStore::open(file, error);
        ASSERT_TRUE(store) << error;
        EXPECT_FALSE(store->get("gdata"));
        EXPECT_TRUE(store->set("gdata", "{\"gold\":1}"));
        EXPECT_TRUE(store->set("gdata", "{\"gold\":2}"));
        // Keys and values are data, never SQL.
        EXPECT_TRUE(store->set("it's'; DROP TABLE prefs; --", std::string("a\0b", 3)));
        EXPECT_TRUE(store->set("empty", ""));
    }
    // WAL mode is recorded in the database file, so a separate connection still reports it after
    // the store has closed.
    EXPECT_EQ(pragma(file, "PRAGMA journal_mode"), "wal");
    auto store = SqlitePrefsStore::open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->get("gdata"), "{\"gold\":2}");
    // The explicit length 3 keeps the zero byte in the expected value; built from the bare
    // literal, the string would end after "a".
    EXPECT_EQ(store->get("it's'; DROP TABLE prefs; --"), std::string("a\0b", 3));
    EXPECT_EQ(store->get("empty"), "");
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"empty", "gdata", "it's'; DROP TABLE prefs; --"}));
    EXPECT_TRUE(store->remove("empty"));
    EXPECT_FALSE(store->get("empty"));
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
    // Opening with in and out but without trunc needs an existing file and leaves its size and all
    // other bytes as they are.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// A store of a few pages, checkpointed into the main file; the root pages of the table and index.
struct GoodStore {
    explicit GoodStore(const fs::path& f) : file(f) {
        std::string error;
        auto store = SqlitePrefsStore::open(file, error);
        EXPECT_TRUE(store) << error;
        store->set("gdata", "{\"gold\":77}");
        for (int i = 0; i < 3; ++i) store->set("other" + std::to_string(i), std::string(300, char('a' + i)));
        store.reset();  // closing checkpoints the log into the file
        tableRoot = std::stoi(pragma(file, "SELECT rootpage FROM sqlite_master WHERE name = 'prefs'"));
        indexRoot = std::stoi(pragma(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
        // SQLite numbers pages from 1, so the damage cases find a page at (root - 1) * pageSize:
        // root 3 with 4096-byte pages starts at byte 8192.
        pageSize = std::stoi(pragma(file, "PRAGMA page_size"));
    }
    fs::path file;
    int tableRoot = 0, indexRoot = 0, pageSize = 0;
};

TEST(SqlitePrefsStore, AnUnusableFileIsSetAsideUntouchedAndWhatCanBeReadIsKept) {
    struct Case {
        const char* name;
        std::function<void(GoodStore&)> damage;
        std::vector<std::string> kept;  // keys copied into the new store
        const char* reason;
    };
    // 64 bytes are enough to destroy the 16-byte signature at the start of the file, or the header
    // of a b-tree page, while the rest of the file stays intact.
    const std::string junk(64, '\x5a');
    // Rows live in the table, so a damaged index still lets all four keys be copied over, whereas
    // a damaged table root leaves none.
    const Case cases[] = {
        {"not a database", [](GoodStore& g) { std::ofstream(g.file, std::ios::trunc) << std::string(5000, 't'); },
         {}, "not a database"},
        {"damaged header", [&](GoodStore& g) { overwrite(g.file, 0, junk); }, {}, "not a database"},
        {"truncated", [](GoodStore& g) { fs::resize_file(g.file, fs::file_size(g.file) / 2 + 100); }, {}, ""},
        {"empty file", [](GoodStore& g) { fs::resize_file(g.file, 0); }, {}, "empty"},
        {"damaged index page",
         [&](GoodStore& g) { overwrite(g.file, std::streamoff(g.indexRoot - 1) * g.pageSize, junk); },
         {"gdata", "other0", "other1", "other2"}, "damaged"},
        {"damaged table page",
         [&](GoodStore& g) { overwrite(g.file, std::streamoff(g.tableRoot - 1) * g.pageSize, junk); }, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        GoodStore good(dir.path / "prefs.sqlite");
        c.damage(good);
        const std::string before = bytesOf(good.file);

        std::string error;
        auto store = SqlitePrefsStore::open(good.file, error);
        ASSERT_TRUE(store) << error;
        const SqlitePrefsStore::Recovery r = store->recovery();
        EXPECT_TRUE(r.happened);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        // The old file lies beside the new one, byte for byte as it was found.
        EXPECT_EQ(r.movedTo.parent_path(), dir.path);
        EXPECT_EQ(r.movedTo.filename().string().rfind("prefs.sqlite.damaged-", 0), 0u) << r.movedTo;
        EXPECT_EQ(bytesOf(r.movedTo), before);
        std::vector<std::string> kept = r.keysKept;
        std::sort(kept.begin(), kept.end());
        // What survives truncation depends on where the cut falls, so this case has no fixed list;
        // the keys reported as kept must still match those in the new store.
        if (std::string(c.name) != "truncated") {
            EXPECT_EQ(kept, c.kept);
        }
        EXPECT_EQ(store->keys(), kept);
        if (!kept.empty()) {
            EXPECT_EQ(store->get("gdata"), "{\"gold\":77}");
        }
        // The new store works and is sound the next time.
        EXPECT_TRUE(store->set("gdata", "{}"));
        store.reset();
        auto again = SqlitePrefsStore::open(good.file, error);
        ASSERT_TRUE(again) << error;
        EXPECT_FALSE(again->recovery().happened);
        EXPECT_EQ(again->get("gdata"), "{}");
        // A second damage in the same second gets a name of its own.
        again.reset();
        std::ofstream(good.file, std::ios::trunc) << std::string(5000, 'u');
        auto third = SqlitePrefsStore::open(good.file, error);
        ASSERT_TRUE(third) << error;
        // Reusing the first name would overwrite the file saved earlier, which is why its bytes
        // are compared once more below.
        EXPECT_NE(third->recovery().movedTo, r.movedTo);
        EXPECT_EQ(bytesOf(r.movedTo), before);
    }
}

TEST(SqlitePrefsStore, AReadThatFailsIsNotAMissingKey) {
    TempDir dir;
    std::string error;
    auto store = SqlitePrefsStore::open(dir.path / "prefs.sqlite", error);
    ASSERT_TRUE(store) << error;
    // An empty optional from get has no room for a cause; read tells Missing from Failed, so a
    // caller need not take an unreadable save for a new player.
    EXPECT_EQ(store->read("gdata").status, PrefsRead::Status::Missing);
    ASSERT_TRUE(store->set("gdata", "x"));
    EXPECT_EQ(store->read("gdata").status, PrefsRead::Status::Found);
    // Another connection drops the table under it: reading now fails rather than finding nothing.
    sqlite3* db = nullptr;
    sqlite3_open((dir.path / "prefs.sqlite").c_str(), &db);
    // The result is not checked here, but if the drop had not gone through, the read below would
    // still report Found.
    sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const PrefsRead r = store->read("gdata");
    EXPECT_EQ(r.status, PrefsRead::Status::Failed);
    EXPECT_FALSE(r.error.empty());
}

TEST(DeviceId, MadeOnceAndKept) {
    TempDir dir;
    std::string error;
    auto first = DeviceId::loadOrCreate(dir.path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(DeviceId::valid(*first));
    EXPECT_EQ(DeviceId::loadOrCreate(dir.path, error), first);
    // Unusable content is replaced by a new id rather than reported as an error, so the earlier id
    // is gone for good.
    std::ofstream(dir.path / DeviceId::kFileName, std::ios::trunc) << "garbage\n";
    auto fresh = DeviceId::loadOrCreate(dir.path, error);
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, *first);
    EXPECT_TRUE(DeviceId::valid(*fresh));
}

}  // namespace
}  // namespace tarvo::test
