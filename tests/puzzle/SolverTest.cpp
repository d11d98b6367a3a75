#include <gtest/gtest.h>

#include "Reference.h"
#include "TestBoards.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/StateSearch.h"

namespace tarvo {
namespace {

using namespace testboards;

std::optional<std::vector<Layout>> solveWith(const std::vector<Block>& blocks, int w = 6, int h = 6) {
    BlockLogic logic;
    logic.init(std::make_shared<Layout>(blocks, w, h));
    return logic.findSolution();
}

// Checks that a path is made of single-cell moves and that each parent is the element before.
void expectWellFormed(const std::vector<Layout>& path) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0].parent, nullptr);
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_EQ(path[i].parent, &path[i - 1]);
        int moved = 0;
        for (size_t b = 0; b < path[i].blocks.size(); ++b) {
            int d = std::abs(path[i].blocks[b].x - path[i - 1].blocks[b].x) +
                    std::abs(path[i].blocks[b].y - path[i - 1].blocks[b].y);
            if (d) {
                EXPECT_EQ(d, 1);
                ++moved;
            }
        }
        EXPECT_EQ(moved, 1) << "step " << i;
        EXPECT_EQ(path[i].hash, Layout(path[i].blocks, path[i].width, path[i].height).hash);
    }
    EXPECT_TRUE(path.back().solved());
}

TEST(Solver, OneMoveFromTheGoal) {
    auto p = solveWith({target(BT::H2, 3, 2, 4, 2), block(BT::V2, 0, 0)});
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ(p->at(1).blocks[0].x, 4);
    expectWellFormed(*p);
}

TEST(Solver, ExampleLevelTakesFiveMoves) {
    auto p = solveWith({target(BT::H2, 0, 3, 4, 3), block(BT::V3, 4, 1)});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 6u);
    expectWellFormed(*p);
}

TEST(Solver, AlreadyOnGoalStillMovesOnce) {
    // The first generated layout with the target still on its goal: the V2 moving up.
    auto p = solveWith({target(BT::H2, 4, 2, 4, 2), block(BT::V2, 0, 2)});
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ(p->at(1).blocks[1].y, 1);
    EXPECT_EQ(p->at(1).blocks[0].x, 4);
    // With only the target, moving it left is the only move: that leaves the goal, and the way
    // back is the start, which is already visited but is a goal when generated again.
    auto q = solveWith({target(BT::H2, 4, 2, 4, 2)});
    ASSERT_TRUE(q);
    EXPECT_EQ(q->size(), 3u);
}

TEST(Solver, NoMoveOrNoWayGivesNothing) {
    // A 2 x 2 board filled by two V2s: nothing moves.
    EXPECT_FALSE(solveWith({block(BT::V2, 0, 0), block(BT::V2, 1, 0)}, 2, 2));
    // A target in row 0 whose goal row is 1 can never get there.
    EXPECT_FALSE(solveWith({target(BT::H2, 0, 0, 4, 1)}));
    // The target is walled in by a V3 filling its column.
    EXPECT_FALSE(solveWith({target(BT::H2, 0, 1, 4, 1), block(BT::V3, 2, 0)}, 6, 3));
    // No target at all: no goal.
    EXPECT_FALSE(solveWith({block(BT::H2, 0, 1)}));
    // A layout that breaks the invariants is not searched.
    EXPECT_FALSE(solveWith({target(BT::H2, 0, 1, 4, 1), block(BT::V2, 0, 0)}));
}

TEST(Solver, LowerIndexMovesFirstAmongEqualPaths) {
    // Two V2s block columns 2 and 3 of row 2; each must move away. Block 1 moves first.
    auto p = solveWith({target(BT::H2, 0, 2, 4, 2), block(BT::V2, 2, 1), block(BT::V2, 3, 1)});
    ASSERT_TRUE(p);
    expectWellFormed(*p);
    EXPECT_NE(p->at(1).blocks[1].y, 1);
    EXPECT_EQ(p->at(1).blocks[2].y, 1);
    // And -1 before +1: block 1 goes up first.
    EXPECT_EQ(p->at(1).blocks[1].y, 0);
}

TEST(Solver, PathIsIndependentOfTheCurrentLayout) {
    BlockLogic logic;
    logic.init(std::make_shared<Layout>(std::vector<Block>{target(BT::H2, 0, 3, 4, 3), block(BT::V3, 4, 1)}, 6, 6));
    auto p = logic.findSolution();
    ASSERT_TRUE(p);
    logic.currentLayout->blocks[0].x = 2;
    logic.currentLayout->reinit();
    EXPECT_EQ(p->at(0).blocks[0].x, 0);
    EXPECT_EQ(p->at(0).parent, nullptr);
    // Copies of path elements drop the parent link instead of pointing into the path.
    Layout copy = p->at(3);
    EXPECT_EQ(copy.parent, nullptr);
}

TEST(Solver, MatchesThePlainSearchOnRandomBoards) {
    PuzzleRandom r(20261223);
    int solvable = 0, unsolvable = 0;
    for (int n = 0; n < 400; ++n) {
        int w = 3 + r.drawMod(6), h = 2 + r.drawMod(7);
        Layout start = randomBoard(r, w, h, r.drawMod(w * h / 2 + 1));
        // Keep the plain search quick: skip the rare boards with very large reachable sets.
        if (!StateSearch::walk(start, nullptr, false, 3000).complete) continue;
        auto fast = StateSearch::solve(start);
        auto ref = reference::solve(start);
        ASSERT_EQ(fast.has_value(), ref.has_value()) << LevelFile::toLine(start, 0);
        if (!fast) {
            ++unsolvable;
            continue;
        }
        ++solvable;
        ASSERT_EQ(fast->size(), ref->size()) << LevelFile::toLine(start, 0);
        for (size_t i = 0; i < fast->size(); ++i)
            ASSERT_EQ(positions(fast->at(i)), positions(ref->at(i))) << LevelFile::toLine(start, 0) << " step " << i;
        expectWellFormed(*fast);
    }
    EXPECT_GT(solvable, 100);
    EXPECT_GT(unsolvable, 30);
}

TEST(Solver, HardestKnownPosition) {
    const int expected[] = {93, 92, 81, 83, 82, 73, 29};
    for (size_t i = 0; i < std::size(expected); ++i) {
        Layout start = hardLayout(i);
        auto p = StateSearch::solve(start);
        ASSERT_TRUE(p);
        EXPECT_EQ(int(p->size()) - 1, expected[i]) << "line " << i;
        EXPECT_EQ(start.best, expected[i]);
        if (i == 0) {
            auto ref = reference::solve(start);
            ASSERT_TRUE(ref);
            ASSERT_EQ(ref->size(), p->size());
            for (size_t k = 0; k < p->size(); ++k) EXPECT_EQ(positions(p->at(k)), positions(ref->at(k)));
        }
    }
}

TEST(Solver, EightByEightBoards) {
    // 8 x 8 with enough blocks to need the wide keys, compared with the plain search.
    PuzzleRandom r(88);
    int compared = 0;
    for (int n = 0; n < 60 && compared < 12; ++n) {
        Layout start = randomBoard(r, 8, 8, 22 + r.drawMod(10));
        if (!StateSearch::walk(start, nullptr, false, 3000).complete) continue;
        auto fast = StateSearch::solve(start);
        auto ref = reference::solve(start);
        ASSERT_EQ(fast.has_value(), ref.has_value());
        if (fast) {
            ASSERT_EQ(fast->size(), ref->size());
            for (size_t i = 0; i < fast->size(); ++i) ASSERT_EQ(positions(fast->at(i)), positions(ref->at(i)));
        }
        ++compared;
    }
    EXPECT_GE(compared, 5);
}

}  // namespace
}  // namespace tarvo
