/*
 * Solves the first 100 lines of levels.txt once for the whole suite, then checks the collected
 * results. The fixture keeps the move counts, the stated best counts and the layouts in static
 * vectors that share one index, the line number. The tests only read them: one compares stated
 * with found solutions, one checks how difficulty rises, and one looks for repeated boards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "TestBoards.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"

namespace tarvo {
namespace {

using namespace testboards;

// The dish plan: 3 countries x 6 dishes with 3, 4, 4, 4, 5, 5 menu items (25 lines per country),
// then 25 lines of headroom.
constexpr int kFirst[] = {0, 3, 7, 11, 15, 20, 25};

struct LevelSet : ::testing::Test {
    static void SetUpTestSuite() {
        // Binary mode passes the bytes on unchanged, so LevelFile does the line splitting itself.
        std::ifstream in(dataPath("levels.txt"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        file = new LevelFile(ss.str());
        for (size_t k = 0; k < 100; ++k) {
            LevelResult r = file->level(int64_t(k));
            ASSERT_TRUE(r.ok()) << r.error;
            BlockLogic logic;
            logic.init(std::make_shared<Layout>(*r.layout));
            auto p = logic.findSolution();
            ASSERT_TRUE(p) << "line " << k;
            // The path includes the start layout, so the moves are one fewer than its elements.
            moves.push_back(int(p->size()) - 1);
            best.push_back(r.bestStep);
            layouts.push_back(*r.layout);
        }
    }
    static void TearDownTestSuite() {
        delete file;
        file = nullptr;
    }
    static int at(int c, int m, int k) { return moves[size_t(c * 25 + kFirst[m] + k)]; }

    static LevelFile* file;
    static std::vector<int> moves, best;
    static std::vector<Layout> layouts;
};
LevelFile* LevelSet::file = nullptr;
std::vector<int> LevelSet::moves, LevelSet::best;
std::vector<Layout> LevelSet::layouts;

TEST_F(LevelSet, HundredLinesWhoseBestIsTheShortestSolution) {
    // 100 levels; the file ends with a line feed, so the split has one empty line after them.
    EXPECT_GE(file->lineCount(), 100u);
    EXPECT_LE(file->lineCount(), 101u);
    if (file->lineCount() == 101) {
        EXPECT_TRUE(file->line(100).empty());
    }
    for (size_t k = 0; k < 100; ++k) EXPECT_EQ(best[k], moves[k]) << "line " << k;
}

TEST_F(LevelSet, DifficultyFollowsTheDishPlan) {
    EXPECT_GE(moves[0], 2);
    EXPECT_LE(moves[0], 4);
    for (int c = 0; c < 3; ++c) {
        // Starts again for each country, so averages must rise from dish to dish but may drop
        // between countries.
        double last = 0;
        for (int m = 0; m < 6; ++m) {
            double sum = 0;
            int n = kFirst[m + 1] - kFirst[m];
            for (int k = 0; k < n; ++k) sum += at(c, m, k);
            EXPECT_GT(sum / n, last) << "country " << c << " dish " << m;
            last = sum / n;
        }
        for (int k = 0; k < 5; ++k) EXPECT_GE(at(c, 5, k), 40) << "country " << c;
        // The third country's bar lasts about 100 s: no marathon there.
        if (c == 2) {
            for (int k = 0; k < 25; ++k) EXPECT_LE(moves[size_t(50 + k)], 50);
        }
    }
    EXPECT_GE(*std::max_element(moves.begin(), moves.begin() + 75), 60);
    // The headroom is harder than the countries' average.
    for (size_t k = 75; k < 100; ++k) EXPECT_GE(moves[k], 40) << "line " << k;
}

TEST_F(LevelSet, BoardsVary) {
    std::set<int> rows;
    std::set<size_t> counts;
    for (size_t i = 0; i < layouts.size(); ++i) {
        rows.insert(layouts[i].blocks[0].y);
        counts.insert(layouts[i].blocks.size());
        // Each pair is compared once. Equals alone does not make a repeat; the blocks must also
        // stand at the same positions in the same order.
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(layouts[i].Equals(layouts[j]) && positions(layouts[i]) == positions(layouts[j])) << i << " " << j;
    }
    EXPECT_GE(rows.size(), 5u);
    EXPECT_GE(counts.size(), 4u);
}

}  // namespace
}  // namespace tarvo
