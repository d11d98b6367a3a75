// The writer's log written through the layer that joins a frame's header to its page: what a
// process that stops without a word leaves (the database and its log as they are, never
// copied back) reads back whole in a connection of the system's own layer, every frame's
// checksum checked on the way, for records of several sizes saved in groups from several
// threads.

#include "server/TestServer.h"

#include "JsonText.h"
#include "SqliteLogVfs.h"
#include "SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace tarvo::test {
namespace {

std::string recordOf(int thread, int i) {
    // 100 bytes to 40 KB: a frame or several, overflow pages among them.
    return "{\"t\":" + std::to_string(thread) + ",\"i\":" + std::to_string(i) + ",\"pad\":\"" +
           std::string(static_cast<size_t>(100 + (i * 7919) % 40000), static_cast<char>('a' + i % 26)) + "\"}";
}

TEST(SqliteLogVfsTest, ALogLeftByAStoreThatNeverStoppedReadsBackWhole) {
    ASSERT_NE(server::SqliteLogVfs::name(), nullptr);
    const auto dir = makeTempDir("logvfs");
    const auto copy = makeTempDir("logvfs-copy");
    constexpr int kThreads = 4, kSaves = 150;
    {
        // No checkpoint while it runs: everything stays in the log.
        server::SqliteStore store({.logLimitBytes = 1LL << 30, .checkpointMs = 3'600'000});
        std::string error;
        ASSERT_TRUE(store.open(dir / "cloud.db", error)) << error;
        std::vector<std::thread> savers;
        for (int t = 0; t < kThreads; ++t)
            savers.emplace_back([&store, t] {
                for (int i = 0; i < kSaves; ++i) {
                    const std::string data = recordOf(t, i), uid = "p" + std::to_string(t) + "-" + std::to_string(i % 50);
                    std::string quoted;
                    server::JsonText::appendString(quoted, data);
                    EXPECT_EQ(store.saveData(uid, data, quoted), server::CloudStore::Result::Ok);
                }
            });
        for (auto& s : savers) s.join();
        // As a process killed now would leave them.
        for (const char* name : {"cloud.db", "cloud.db-wal"})
            std::filesystem::copy_file(dir / name, copy / name);
        EXPECT_GT(std::filesystem::file_size(copy / "cloud.db-wal"), 1'000'000u);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((copy / "cloud.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT data FROM players WHERE uid = ?1", -1, &s, nullptr), SQLITE_OK);
    int found = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < 50; ++k) {
            // Each player's last save (the saves of one thread to it were in order).
            const int last = kSaves - 50 + k;
            const std::string uid = "p" + std::to_string(t) + "-" + std::to_string(k);
            sqlite3_bind_text(s, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                ++found;
                EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), recordOf(t, last)) << uid;
            }
            sqlite3_reset(s);
        }
    sqlite3_finalize(s);
    EXPECT_EQ(found, kThreads * 50);
    char* report = nullptr;
    std::string integrity;
    sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** v, char**) {
        *static_cast<std::string*>(out) += v[0];
        return 0;
    }, &integrity, &report);
    sqlite3_free(report);
    EXPECT_EQ(integrity, "ok");
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(copy);
}

}  // namespace
}  // namespace tarvo::test
