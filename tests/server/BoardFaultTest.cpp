// The shared board under faults: two server processes on one PostgreSQL and one Redis race
// updates of the same players while Redis restarts empty or from an older file and PostgreSQL
// stops at once; after each fault, within a bounded time, every rank in the index equals a
// plain sort of the store.

#include "server/Backends.h"

#include "RedisRankIndex.h"
#include "StoreUrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <optional>
#include <random>

namespace tarvo::test {
namespace {

using namespace tarvo::server;

class BoardFaultTest : public ::testing::Test {
protected:
    // Options of both processes beyond the store and the index.
    virtual std::vector<std::string> serverArgs() const { return {}; }

    void SetUp() override {
        if (!postgres().available()) GTEST_SKIP() << postgres().why;
        if (!redis().available()) GTEST_SKIP() << redis().why;
        redis().stop();
        ASSERT_TRUE(redis().start()) << redis().why;
        db_ = postgres().freshDatabase();
        for (TestServer* s : {&a_, &b_}) {
            s->extraArgs = {"--db", db_, "--rank", redis().url()};
            for (const auto& a : serverArgs()) s->extraArgs.push_back(a);
            std::string error;
            ASSERT_TRUE(s->start(error)) << error;
        }
        std::string error;
        store_ = openStore(db_, error);
        ASSERT_TRUE(store_) << error;
        ASSERT_TRUE(index_.open(redis().url(), error)) << error;
    }

    // Sends one grade through `http` and waits for its answer (not checked: during a fault some
    // are 503).
    static void sendGrade(CurlHttpClient& http, TestServer& server, const std::string& uid, unsigned level,
                          unsigned score) {
        HttpRequest r;
        r.method = "POST";
        r.url = server.url("tarvo-update-grade");
        r.headers["x-api-key"] = kTestApiKey;
        r.headers["content-type"] = "application/x-www-form-urlencoded";
        r.body = "uid=" + uid + "&name=N&level=" + std::to_string(level) + "&score=" + std::to_string(score);
        r.timeoutSeconds = 10;
        bool done = false;
        http.send(r, [&](const HttpResponse&) { done = true; });
        pollUntil(http, [&] { return done; }, 15);
    }

    // Two clients, one per process, update the same 120 players `rounds` times each.
    void race(int rounds, unsigned seed) {
        auto client = [rounds](TestServer* server, unsigned s) {
            CurlHttpClient http(CurlHttpClient::Options{server->caFile().string()});
            std::mt19937 random(s);
            for (int i = 0; i < rounds; ++i)
                sendGrade(http, *server, "p" + std::to_string(random() % 120), random() % 3, random() % 40);
        };
        std::thread one(client, &a_, seed), two(client, &b_, seed + 1);
        one.join();
        two.join();
    }

    // How many ranks of the index differ from a sort of the store (-1: a back end is away).
    int wrongRanks() {
        std::vector<std::pair<RankKey, std::string>> rows;
        if (store_->forEachGrade([&](const std::string& uid, const RankKey& k) { rows.emplace_back(k, uid); }) !=
            CloudStore::Result::Ok)
            return -1;
        std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return BoardOrder{}(x.first, y.first); });
        int wrong = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            long long before = -1;
            if (index_.countBefore(rows[i].second, rows[i].first, before) != RankIndex::Result::Ok) return -1;
            wrong += before != static_cast<long long>(i);
        }
        // Nothing beyond the last player (a stale member would be).
        std::optional<RankKey> extra;
        if (index_.keyAt(static_cast<long long>(rows.size()), extra) != RankIndex::Result::Ok) return -1;
        return wrong + (extra ? 1 : 0);
    }

    // Polls until every rank is exact; the last count of wrong ranks (0 when it got there).
    int exactWithin(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int wrong = wrongRanks();
        while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // real time for the servers to mend
            wrong = wrongRanks();
        }
        return wrong;
    }

    std::string db_;
    TestServer a_, b_;
    std::unique_ptr<CloudStore> store_;
    RedisRankIndex index_;
};

TEST_F(BoardFaultTest, EveryRankEqualsASortOfTheStoreSoonAfterEachFault) {
    // Two processes updating the same players leave one member per player, the newest.
    race(300, 1);
    EXPECT_EQ(wrongRanks(), 0);

    // Redis comes back from a file older than the last moves.
    ASSERT_TRUE(redis().save());
    race(150, 2);
    redis().stop();
    ASSERT_TRUE(redis().start(true)) << redis().why;
    race(20, 3);
    EXPECT_EQ(exactWithin(10), 0) << "after a restart from an older file";

    // Redis comes back empty.
    redis().stop();
    ASSERT_TRUE(redis().start()) << redis().why;
    race(20, 4);
    EXPECT_EQ(exactWithin(10), 0) << "after a restart without data";

    // PostgreSQL stops at once while grades are written, and comes back.
    std::thread writes([this] { race(150, 5); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    postgres().stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(postgres().start());
    writes.join();
    race(20, 6);
    EXPECT_EQ(exactWithin(10), 0) << "after PostgreSQL stopped at once";

    const std::string log = a_.log() + b_.log();
    EXPECT_NE(log.find("compared with the store: "), std::string::npos) << log.substr(0, 4000);
}

TEST_F(BoardFaultTest, TwoProcessesWritingOnePlayerAtTheSameMomentLeaveTheStoresGrade) {
    // Each round both processes get a grade for the same player at the same moment (the retry
    // of a client landing on the other process while its first attempt still runs): whichever
    // commits last is the store's grade, and it must be the index's too. A player of its own
    // per round, so a round that went wrong is not covered by a later one.
    // Several pairs at once, so the processes' threads are now and then preempted between the
    // steps of a write, as on a loaded machine.
    constexpr int kPairs = 6, kRounds = 60;
    std::vector<std::thread> clients;
    std::vector<std::unique_ptr<std::barrier<>>> together;
    for (int p = 0; p < kPairs; ++p) {
        together.push_back(std::make_unique<std::barrier<>>(2));
        for (unsigned side = 0; side < 2; ++side)
            clients.emplace_back([&, p, side] {
                TestServer& server = side == 0 ? a_ : b_;
                CurlHttpClient http(CurlHttpClient::Options{server.caFile().string()});
                for (int i = 0; i < kRounds; ++i) {
                    together[p]->arrive_and_wait();
                    sendGrade(http, server, "duel" + std::to_string(p) + "-" + std::to_string(i), 1,
                              static_cast<unsigned>(i) * 2 + side);
                }
            });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(exactWithin(10), 0);
}

// A rank index that holds a member newer than the store's row (left by a write that lost such a
// race before, or restored from a copy newer than the store) is mended to the store's grade.
class BoardHealTest : public BoardFaultTest {
protected:
    std::vector<std::string> serverArgs() const override { return {"--heal-seconds", "1"}; }
};

TEST_F(BoardHealTest, TheStoresGradeReplacesANewerMemberOfTheIndex) {
    CurlHttpClient http(CurlHttpClient::Options{a_.caFile().string()});
    for (unsigned i = 0; i < 5; ++i) sendGrade(http, a_, "h" + std::to_string(i), 2, 10 + i);
    ASSERT_EQ(wrongRanks(), 0);
    GradeRow row;
    ASSERT_EQ(store_->grade("h2", row), CloudStore::Result::Ok);
    RankKey newer{99, 2, row.key.seq + 1000};
    ASSERT_EQ(index_.put("h2", row.key, newer), RankIndex::Result::Ok);
    ASSERT_GT(wrongRanks(), 0);
    EXPECT_EQ(exactWithin(10), 0);
}

}  // namespace
}  // namespace tarvo::test
