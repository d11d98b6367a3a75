#include "platform/DeviceId.h"
#include "platform/SqlitePrefsStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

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

std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(SqlitePrefsStore, KeepsValuesAcrossReopeningInWalMode) {
    TempDir dir;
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
    EXPECT_EQ(pragma(file, "PRAGMA journal_mode"), "wal");
    auto store = SqlitePrefsStore::open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->get("gdata"), "{\"gold\":2}");
    EXPECT_EQ(store->get("it's'; DROP TABLE prefs; --"), std::string("a\0b", 3));
    EXPECT_EQ(store->get("empty"), "");
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"empty", "gdata", "it's'; DROP TABLE prefs; --"}));
    EXPECT_TRUE(store->remove("empty"));
    EXPECT_FALSE(store->get("empty"));
}

TEST(SqlitePrefsStore, ReportsAFileThatIsNotAStore) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    std::ofstream(file) << "this is not a database, just some text that is long enough to be a header";
    std::string error;
    EXPECT_FALSE(SqlitePrefsStore::open(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

TEST(DeviceId, MadeOnceAndKept) {
    TempDir dir;
    std::string error;
    auto first = DeviceId::loadOrCreate(dir.path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(DeviceId::valid(*first));
    EXPECT_EQ(DeviceId::loadOrCreate(dir.path, error), first);
    std::ofstream(dir.path / DeviceId::kFileName, std::ios::trunc) << "garbage\n";
    auto fresh = DeviceId::loadOrCreate(dir.path, error);
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, *first);
    EXPECT_TRUE(DeviceId::valid(*fresh));
}

}  // namespace
}  // namespace tarvo::test
