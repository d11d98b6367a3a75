// The board over a store and a rank index, against a plain sort of the same grades: pages, rank
// numbers and own entries after many updates with ties, and after the index is built again.

#include "server/TestServer.h"

#include "Leaderboard.h"
#include "MemoryRankIndex.h"
#include "SqliteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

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

TEST(BoardTest, PagesAndRanksMatchASortOfTheGradesThroughUpdatesAndARebuild) {
    const auto dir = makeTempDir("board");
    Model model;
    {
        SqliteStore store;
        std::string error;
        ASSERT_TRUE(store.open(dir / "cloud.db", error)) << error;
        MemoryRankIndex index;
        Leaderboard board(store, index);
        ASSERT_TRUE(board.start(error)) << error;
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
    // A new process: the index is built from the store and the sequence goes on from it.
    SqliteStore store;
    std::string error;
    ASSERT_TRUE(store.open(dir / "cloud.db", error)) << error;
    MemoryRankIndex index;
    Leaderboard board(store, index);
    ASSERT_TRUE(board.start(error)) << error;
    EXPECT_EQ(index.size(), model.grades.size());
    expectSame(board, model);
    ASSERT_EQ(board.update("p1", "", 2, 42), CloudStore::Result::Ok);
    model.update("p1", "", 2, 42);
    expectSame(board, model);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvo::test
