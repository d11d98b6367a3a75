// The board over a store and a rank index, against a plain sort of the same grades: pages, rank
// numbers and own entries after many updates with ties, and after the index is built again.

#include "server/Backends.h"

#include "Leaderboard.h"
#include "MemoryRankIndex.h"
#include "SqliteStore.h"
#include "StoreUrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace tarvo::test {
namespace {

using namespace tarvo::server;

struct Model {
    struct Grade {
        std::string name;
        RankKey key;
    };
    std::map<std::string, Grade> grades;
    long long seq = 0;

    void update(const std::string& uid, const std::string& name, long long level, double score) {
        auto& g = grades[uid];
        if (!name.empty()) g.name = name;
        g.key = {score, level, ++seq};
    }
    std::vector<std::pair<std::string, Grade>> sorted() const {
        std::vector<std::pair<std::string, Grade>> all(grades.begin(), grades.end());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return BoardOrder{}(a.second.key, b.second.key); });
        return all;
    }
};

// Every page and every own entry of the board match the model.
void expectSame(Leaderboard& board, const Model& model) {
    const auto all = model.sorted();
    for (long long page = 0; page * CloudStore::kPageSize <= static_cast<long long>(all.size()); ++page) {
        std::vector<BoardEntry> got;
        ASSERT_EQ(board.page(page, got), CloudStore::Result::Ok);
        const size_t first = static_cast<size_t>(page * CloudStore::kPageSize);
        ASSERT_EQ(got.size(), std::min<size_t>(CloudStore::kPageSize, all.size() - first)) << "page " << page;
        for (size_t i = 0; i < got.size(); ++i) {
            const auto& want = all[first + i].second;
            EXPECT_EQ(got[i].num, static_cast<long long>(first + i + 1));
            EXPECT_EQ(got[i].name, want.name) << "rank " << first + i + 1;
            EXPECT_EQ(got[i].score, want.key.score);
            EXPECT_EQ(got[i].level, want.key.level);
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        BoardEntry e;
        ASSERT_EQ(board.grade(all[i].first, e), CloudStore::Result::Ok);
        EXPECT_EQ(e.num, static_cast<long long>(i + 1)) << all[i].first;
    }
    BoardEntry none;
    EXPECT_EQ(board.grade("nobody", none), CloudStore::Result::NotFound);
}

// Which back ends: the store's URL scheme and whether the rank index is in Redis.
struct Backend {
    const char* name;
    bool postgres;
    bool redis;
};

class BoardTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        dir_ = makeTempDir("board");
        if (GetParam().postgres && !postgres().available()) GTEST_SKIP() << postgres().why;
        if (GetParam().redis && !redis().available()) GTEST_SKIP() << redis().why;
        storeUrl_ = GetParam().postgres ? postgres().freshDatabase() : "sqlite:" + (dir_ / "cloud.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A store and an index as a new server process would open them.
    struct Process {
        std::unique_ptr<CloudStore> store;
        std::unique_ptr<RankIndex> index;
        std::unique_ptr<Leaderboard> board;
    };
    Process open() {
        Process p;
        std::string error;
        p.store = openStore(storeUrl_, error);
        EXPECT_TRUE(p.store) << error;
        p.index = openRankIndex(GetParam().redis ? redis().url() : "", error);
        EXPECT_TRUE(p.index) << error;
        if (p.store && p.index) {
            p.board = std::make_unique<Leaderboard>(*p.store, *p.index);
            EXPECT_TRUE(p.board->start(error)) << error;
        }
        return p;
    }
    std::filesystem::path dir_;
    std::string storeUrl_;
};

TEST_P(BoardTest, PagesAndRanksMatchASortOfTheGradesThroughUpdatesAndARebuild) {
    if (GetParam().redis) {
        // The shared index starts empty for this test.
        redis().stop();
        ASSERT_TRUE(redis().start()) << redis().why;
    }
    Model model;
    {
        Process p = open();
        ASSERT_TRUE(p.board);
        Leaderboard& board = *p.board;
        expectSame(board, model);

        // Few distinct scores and levels, so ties on both run across page boundaries.
        std::mt19937 random(7);
        for (int i = 0; i < 600; ++i) {
            const std::string uid = "p" + std::to_string(random() % 70);
            const std::string name = random() % 4 == 0 ? std::string() : "N" + std::to_string(i);
            const long long level = random() % 3;
            const double score = static_cast<double>(random() % 5) * 10.5;
            if (model.grades.count(uid) == 0 && name.empty()) continue;  // a first grade keeps no name
            ASSERT_EQ(board.update(uid, name, level, score), CloudStore::Result::Ok);
            model.update(uid, name, level, score);
        }
        expectSame(board, model);
    }
    // A new process: the index is built from the store (a shared one only when it was lost) and
    // the sequence goes on from the store's.
    if (GetParam().redis) {
        redis().stop();
        ASSERT_TRUE(redis().start()) << redis().why;
    }
    Process p = open();
    ASSERT_TRUE(p.board);
    expectSame(*p.board, model);
    ASSERT_EQ(p.board->update("p1", "", 2, 42), CloudStore::Result::Ok);
    model.update("p1", "", 2, 42);
    expectSame(*p.board, model);
}

TEST(MemoryRankIndexTest, RanksAndKeysMatchASortedSetThroughMovesAndMerges) {
    // Built from a store, then moved about; a merge every 16 added keys.
    const auto dir = makeTempDir("rank");
    {
        SqliteStore store;
        std::string error;
        ASSERT_TRUE(store.open(dir / "cloud.db", error)) << error;
        std::vector<GradeRow> rows;
        for (int i = 0; i < 300; ++i) rows.push_back({"u" + std::to_string(i), "N", {double(i % 17), i % 3, 0}});
        ASSERT_EQ(store.bulkGrades(rows), CloudStore::Result::Ok);
        MemoryRankIndex index(16);
        ASSERT_EQ(index.rebuild(store), RankIndex::Result::Ok);
        std::set<RankKey, BoardOrder> model;
        std::map<std::string, RankKey> current;
        ASSERT_EQ(store.forEachGrade([&](const std::string& uid, const RankKey& k) {
            model.insert(k);
            current[uid] = k;
        }), CloudStore::Result::Ok);
        auto expectSame = [&] {
            ASSERT_EQ(index.size(), model.size());
            long long at = 0;
            for (const RankKey& k : model) {
                long long before = -1;
                ASSERT_EQ(index.countBefore("", k, before), RankIndex::Result::Ok);
                EXPECT_EQ(before, at);
                std::optional<RankKey> got;
                ASSERT_EQ(index.keyAt(at, got), RankIndex::Result::Ok);
                ASSERT_TRUE(got);
                EXPECT_TRUE(*got == k) << "position " << at;
                ++at;
            }
            std::optional<RankKey> past;
            index.keyAt(at, past);
            EXPECT_FALSE(past);
        };
        expectSame();
        std::mt19937 random(11);
        long long seq = 1000;
        for (int step = 0; step < 400; ++step) {
            const std::string uid = "u" + std::to_string(random() % 330);  // some new players too
            const RankKey now{double(random() % 17), static_cast<long long>(random() % 3), ++seq};
            std::optional<RankKey> before;
            if (auto it = current.find(uid); it != current.end()) {
                before = it->second;
                model.erase(it->second);
            }
            ASSERT_EQ(index.put(uid, before, now), RankIndex::Result::Ok);
            model.insert(now);
            current[uid] = now;
            if (step % 50 == 0) expectSame();
        }
        expectSame();
        // The array costs its 24-byte keys and a little more per player.
        EXPECT_LT(index.bytes(), model.size() * 40 + 16 * 64);
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Backends, BoardTest,
                         ::testing::Values(Backend{"sqlite", false, false}, Backend{"postgresql", true, false},
                                           Backend{"postgresql_redis", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::test
