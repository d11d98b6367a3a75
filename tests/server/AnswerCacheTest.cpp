// Answers kept between writes: every read of a record or a page after a write shows that write,
// a read that raced a write never puts an older answer back, the bytes kept stay bounded, and a
// store that other processes write too keeps nothing.

#include "server/Backends.h"

#include "AnswerCache.h"
#include "CloudServer.h"
#include "JsonText.h"
#include "Leaderboard.h"
#include "MemoryRankIndex.h"
#include "SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

using namespace tarvo::server;
using json = nlohmann::json;

AnswerCache::Text text(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

TEST(AnswerCacheTest, AReadBegunBeforeAWriteCannotPutItsOlderAnswerBack) {
    AnswerCache cache(1 << 20);
    struct Case {
        const char* what;
        void (*write)(AnswerCache&);
    };
    for (const Case c : {Case{"its own key dropped", [](AnswerCache& a) { a.drop("k"); }},
                         Case{"every key dropped", [](AnswerCache& a) { a.dropAll(); }}}) {
        SCOPED_TRACE(c.what);
        const auto seen = cache.find("k");
        ASSERT_EQ(seen.text, nullptr);
        c.write(cache);  // lands while the read is under way
        cache.offer("k", seen.ticket, text("old"));
        EXPECT_EQ(cache.find("k").text, nullptr);
        // A read begun after the write keeps its answer.
        const auto again = cache.find("k");
        cache.offer("k", again.ticket, text("new"));
        EXPECT_EQ(*cache.find("k").text, "new");
        cache.dropAll();
    }
}

TEST(AnswerCacheTest, KeepsItsBoundDroppingTheLeastRecentlyUsedAndNothingLargerThanAShard) {
    AnswerCache cache(8 * 4096, 1);
    for (int i = 0; i < 8; ++i) {
        const std::string key = "k" + std::to_string(i);
        cache.offer(key, cache.find(key).ticket, text(std::string(4000, 'x')));
        if (i == 2) cache.find("k0");  // used again: k1 is now the oldest
    }
    EXPECT_LE(cache.bytes(), 8u * 4096);
    auto kept = [&cache](const char* key) { return cache.find(key).text != nullptr; };
    EXPECT_TRUE(kept("k0"));
    EXPECT_FALSE(kept("k1"));
    EXPECT_TRUE(kept("k2") && kept("k7"));
    cache.offer("huge", cache.find("huge").ticket, text(std::string(8 * 4096, 'h')));
    EXPECT_FALSE(kept("huge"));
    EXPECT_TRUE(kept("k7"));
}

// A SQLite store that says other processes write it too.
class SharedSqliteStore : public SqliteStore {
public:
    bool soleWriter() const override { return false; }
};

struct Api {
    std::filesystem::path dir = makeTempDir("answers");
    std::unique_ptr<SqliteStore> store;
    MemoryRankIndex index;
    std::unique_ptr<Leaderboard> board;
    std::unique_ptr<CloudApi> api;

    explicit Api(bool sole) : store(sole ? std::make_unique<SqliteStore>() : std::make_unique<SharedSqliteStore>()) {
        std::string error;
        EXPECT_TRUE(store->open(dir / "cloud.db", error)) << error;
        board = std::make_unique<Leaderboard>(*store, index);
        EXPECT_TRUE(board->start(error)) << error;
        api = std::make_unique<CloudApi>(*store, *board, CloudOptions{});
    }
    ~Api() {
        api.reset();
        board.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    CloudAnswer call(cloud::Function f, std::multimap<std::string, std::string> params) {
        return api->call({f, std::move(params)});
    }
    std::string body(const CloudAnswer& a) const { return a.shared ? *a.shared : a.body; }
    CloudAnswer record(const std::string& uid) { return call(cloud::Function::GetPlayerData, {{"uid", uid}}); }
    std::string data(const std::string& uid) {
        return json::parse(body(record(uid)))["info"]["data"].get<std::string>();
    }
    void save(const std::string& uid, const std::string& data) {
        EXPECT_EQ(call(cloud::Function::SavePlayerData, {{"uid", uid}, {"data", data}}).status, 200);
    }
    json page() { return json::parse(body(call(cloud::Function::GetLeaderboard, {{"page", "0"}})))["info"]; }
    void grade(const std::string& uid, const std::string& name, double score) {
        EXPECT_EQ(call(cloud::Function::UpdateGrade,
                       {{"uid", uid}, {"name", name}, {"level", "1"}, {"score", std::to_string(score)}})
                      .status,
                  200);
    }
};

TEST(AnswerCacheTest, ReadersShareOneAnswerUntilTheNextWriteWhichEveryReadAfterItShows) {
    Api a(true);
    EXPECT_EQ(a.record("r1").shared, nullptr);  // no record: nothing kept
    const std::string large = "{}" + std::string((1 << 20) - 16, '\n');  // about 2 MB escaped
    a.save("r1", large);
    const CloudAnswer first = a.record("r1"), second = a.record("r1");
    ASSERT_NE(first.shared, nullptr);
    EXPECT_EQ(first.shared, second.shared);  // one text for every reader, not a copy each
    EXPECT_EQ(a.data("r1"), large);
    a.save("r1", "{\"v\":2}");
    EXPECT_EQ(a.data("r1"), "{\"v\":2}");

    // A page follows every write that changes it: a grade, and a graded player's new name.
    a.grade("g1", "Ann", 10);
    EXPECT_EQ(a.page().size(), 1u);
    a.grade("g2", "Bob", 20);
    EXPECT_EQ(a.page()[0]["name"], "Bob");
    EXPECT_EQ(a.call(cloud::Function::UpdatePlayerName, {{"uid", "g2"}, {"name", "Rob"}}).status, 404);
    EXPECT_EQ(a.call(cloud::Function::NewPlayer, {{"uid", "g1"}, {"name", "Ada"}}).status, 200);
    EXPECT_EQ(a.page()[1]["name"], "Ada");
    EXPECT_EQ(a.call(cloud::Function::UpdatePlayerName, {{"uid", "g1"}, {"name", "Eve"}}).status, 200);
    EXPECT_EQ(a.page()[1]["name"], "Eve");
}

TEST(AnswerCacheTest, AStoreOtherProcessesWriteKeepsNoAnswer) {
    Api a(false);
    a.save("r1", "{\"v\":1}");
    EXPECT_EQ(a.data("r1"), "{\"v\":1}");
    // Another process's save reaches the store without passing this one.
    std::string quoted;
    JsonText::appendString(quoted, "{\"v\":2}");
    ASSERT_EQ(a.store->saveData("r1", "{\"v\":2}", quoted), CloudStore::Result::Ok);
    EXPECT_EQ(a.data("r1"), "{\"v\":2}");
    a.grade("g1", "Ann", 10);
    EXPECT_EQ(a.page().size(), 1u);
    ASSERT_EQ(a.store->renamePlayer("g1", "x"), CloudStore::Result::NotFound);
    ASSERT_EQ(a.store->newPlayer("g1", "Other"), CloudStore::Result::Ok);
    EXPECT_EQ(a.page()[0]["name"], "Other");
}

}  // namespace
}  // namespace tarvo::test
