// A store made by the server before records had their escaped copies is brought to the current
// schema when it is opened: every record saved before answers with a copy that reads back as
// the record, and the record itself stays as it was.

#include "server/Backends.h"

#include "PgLink.h"
#include "StoreUrl.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace tarvo::test {
namespace {

using namespace tarvo::server;

// Quotes, a backslash, layout characters and non-ASCII text: what the copy must escape.
const std::string kOldRecord = "{\"name\":\"Zo\xc3\xab \\\"q\\\" \\\\\",\n\t\"n\":1}";

// The players as the schema before kept them, with one record saved.
const char* kOldTable =
    "CREATE TABLE schema_version (version INTEGER NOT NULL);"
    "CREATE TABLE players (uid TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', registered %1$s NOT NULL "
    "DEFAULT %2$s, graded %1$s NOT NULL DEFAULT %2$s, level %3$s NOT NULL DEFAULT 0, score %4$s NOT NULL DEFAULT 0, "
    "grade_seq %3$s NOT NULL DEFAULT 0, data TEXT);"
    "CREATE INDEX players_board ON players(graded, score DESC, level DESC, grade_seq);";

std::string oldSchema(const char* boolean, const char* no, const char* integer, const char* real, int version) {
    char sql[1024];
    std::snprintf(sql, sizeof sql, kOldTable, boolean, no, integer, real);
    return std::string(sql) + "INSERT INTO schema_version VALUES(" + std::to_string(version) + ");";
}

void expectMigrated(const std::string& url) {
    std::string error;
    auto store = openStore(url, error);
    ASSERT_TRUE(store) << error;
    std::string record, copy;
    ASSERT_EQ(store->loadData("old1", record), CloudStore::Result::Ok);
    EXPECT_EQ(record, kOldRecord);
    ASSERT_EQ(store->appendQuotedData("old1", copy), CloudStore::Result::Ok);
    EXPECT_EQ(nlohmann::json::parse(copy).get<std::string>(), kOldRecord) << copy;
    // A player without a record has no copy either.
    EXPECT_EQ(store->appendQuotedData("nobody", copy), CloudStore::Result::NotFound);
}

TEST(StoreSchemaTest, SqliteRecordsSavedBeforeGetTheirEscapedCopies) {
    const auto dir = makeTempDir("schema");
    const auto file = dir / "cloud.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string sql = oldSchema("INTEGER", "0", "INTEGER", "REAL", 2) +
                                "INSERT INTO players(uid, data) VALUES('old1', '" + kOldRecord + "');";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    expectMigrated("sqlite:" + file.string());
    std::filesystem::remove_all(dir);
}

TEST(StoreSchemaTest, PostgresqlRecordsSavedBeforeGetTheirEscapedCopies) {
    if (!postgres().available()) GTEST_SKIP() << postgres().why;
    const std::string url = postgres().freshDatabase();
    {
        PgLink link;
        std::string error;
        const auto by = PgLink::Clock::now() + std::chrono::seconds(30);
        ASSERT_TRUE(link.connect(url, by, error)) << error;
        const std::string sql = oldSchema("BOOLEAN", "FALSE", "BIGINT", "DOUBLE PRECISION", 1) +
                                "CREATE SEQUENCE grade_seq_counter;"
                                "INSERT INTO players(uid, data) VALUES('old1', '" + kOldRecord + "');";
        PGresult* r = link.exec(sql.c_str(), by);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << link.error();
        PQclear(r);
    }
    expectMigrated(url);
}

}  // namespace
}  // namespace tarvo::test
