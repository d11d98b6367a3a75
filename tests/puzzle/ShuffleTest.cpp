/*
 * Tests how puzzles are generated: blocks are placed with the target on its goal, then the board
 * is shuffled to a layout as many moves from that start as can be reached. StateSearch::walk finds
 * those farthest layouts level by level, and shuffleBlock draws one of them. The tests use fixed
 * seeds, so each run sees the same boards, and they check the walk against the plain search in
 * reference.
 */
#include <gtest/gtest.h>

#include "Reference.h"
#include "TestBoards.h"
#include "puzzle/LayoutOpt.h"
#include "puzzle/StateSearch.h"

namespace tarvo {
namespace {

using namespace testboards;

TEST(Shuffle, OnlyTheTargetEndsAtColumnZero) {
    PuzzleRandom r(1);
    Layout l = LayoutOpt::newLayout(r, 6, 6, 1, 0, 0);
    ASSERT_EQ(l.blocks.size(), 1u);
    EXPECT_EQ(l.blocks[0].x, 0);
    EXPECT_EQ(l.blocks[0].y, l.blocks[0].targetY);
    EXPECT_EQ(l.blocks[0].targetX, 4);
    // Alone in its row, the H2 starts on its goal at column 4, and column 0 is the farthest it can
    // get: 4 moves.
    EXPECT_EQ(l.complex, 4);
}

TEST(Shuffle, SurplusBlocksAreDroppedAndTheTargetStaysFirst) {
    PuzzleRandom r(2);
    Layout l = LayoutOpt::newLayout(r, 6, 6, 10, 10, 10);
    // Thirty blocks of at least two cells would need 60 cells, but the board has 36.
    EXPECT_LT(l.blocks.size(), 30u);
    EXPECT_GE(l.blocks.size(), 10u);
    EXPECT_EQ(l.targetIndex(), 0);
    EXPECT_EQ(l.blocks[0].targetX, 4);
    for (size_t i = 1; i < l.blocks.size(); ++i) {
        EXPECT_NE(l.blocks[i].blockType, BT::NONE);
        EXPECT_EQ(l.blocks[i].targetX, -1);
    }
    EXPECT_EQ(StateSearch::checkLayout(l), "");
}

TEST(Shuffle, GeneratedPuzzlesAreReproducibleAndKeepTheirGate) {
    for (uint64_t seed = 0; seed < 20; ++seed) {
        PuzzleRandom a(seed), b(seed);
        Layout x = LayoutOpt::newLayout(a, 6, 6, 4, 4, 3);
        Layout y = LayoutOpt::newLayout(b, 6, 6, 4, 4, 3);
        EXPECT_EQ(positions(x), positions(y));
        EXPECT_EQ(x.complex, y.complex);
        EXPECT_EQ(x.blocks[0].targetX, 4);
        EXPECT_EQ(x.blocks[0].y, x.blocks[0].targetY);
        // The shortest solution is never longer than the distance from the solved start.
        BlockLogic logic;
        logic.init(std::make_shared<Layout>(x));
        auto p = logic.findSolution();
        // Moves can be undone, so the way out from the solved start also leads back, which bounds
        // the solution by complex. With complex 0 nothing moved, and no solution is demanded.
        if (x.complex > 0) {
            ASSERT_TRUE(p);
            EXPECT_LE(int(p->size()) - 1, x.complex);
        }
    }
}

TEST(Shuffle, RandomPlaceBlockMarksItsCells) {
    PuzzleRandom r(3);
    BlockLogic::Grid holder(3, 1);
    Block b(BT::H3, -1, -1);
    // An H3 fits a 3 x 1 board in one place only, so the result does not depend on the seed.
    ASSERT_TRUE(LayoutOpt::randomPlaceBlock(r, 3, 1, holder, b));
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(holder.cells(), (std::vector<int32_t>{1, 1, 1}));
    Block c(BT::H2, -1, -1);
    EXPECT_FALSE(LayoutOpt::randomPlaceBlock(r, 3, 1, holder, c));
    // A failed placement leaves the block's position untouched.
    EXPECT_EQ(c.x, -1);
}

TEST(Shuffle, NothingMovesGivesTheStartBack) {
    Layout l({block(BT::V2, 0, 0), block(BT::V2, 1, 0)}, 2, 2);
    PuzzleRandom r(4);
    Layout s = LayoutOpt::shuffleBlock(l, r);
    EXPECT_EQ(positions(s), positions(l));
    EXPECT_EQ(s.complex, 0);
}

TEST(Shuffle, WalkMatchesThePlainLevels) {
    PuzzleRandom r(77);
    int compared = 0;
    for (int n = 0; n < 300; ++n) {
        // Widths run from 3 to 8 and heights from 2 to 8.
        int w = 3 + r.drawMod(6), h = 2 + r.drawMod(7);
        Layout start = randomBoard(r, w, h, r.drawMod(w * h / 2 + 1));
        // Boards with large reachable sets are skipped to keep the plain walk quick; the count at
        // the end proves that enough were left.
        if (!StateSearch::walk(start, nullptr, false, 3000).complete) continue;
        auto fast = StateSearch::walk(start, nullptr, true);
        auto ref = reference::walk(start);
        ASSERT_EQ(fast.states, ref.states) << LevelFile::toLine(start, 0);
        // The reference stores the start as level 0, so its depth is one less than its number of
        // levels.
        ASSERT_EQ(fast.depth, int(ref.levels.size()) - 1);
        const auto& last = ref.levels.back();
        ASSERT_EQ(fast.farthest.size(), last.size());
        for (size_t i = 0; i < last.size(); ++i) {
            ASSERT_EQ(positions(fast.farthest[i]), positions(last[i])) << LevelFile::toLine(start, 0);
            // At depth 0 the last level is the start itself, whose complex the reference walk
            // never sets.
            if (fast.depth > 0) {
                EXPECT_EQ(fast.farthest[i].complex, last[i].complex);
            }
        }
        // The shuffler draws its layout from that same last level.
        PuzzleRandom p1(n), p2(n);
        Layout picked = LayoutOpt::shuffleBlock(start, p1);
        if (fast.depth > 0) {
            EXPECT_EQ(positions(picked), positions(last[size_t(p2.drawMod(int(last.size())))]));
        }
        ++compared;
    }
    EXPECT_GT(compared, 200);
}

TEST(Shuffle, LargestReachableSet) {
    // The largest reachable set of any 6 x 6 position, walked whole.
    auto w = StateSearch::walk(hardLayout(6), nullptr, true);
    EXPECT_EQ(w.states, 541934u);
    // At 24 bytes a state, this allows about 13 MB for the whole walk.
    EXPECT_LE(double(w.peakBytes) / double(w.states), 24.0);
    // Its levels are too large for the plain search, and large enough that the walk prefetches
    // table slots: the last level, in the order found, as the earlier search found it.
    EXPECT_EQ(w.depth, 70);
    ASSERT_EQ(w.farthest.size(), 2u);
    EXPECT_EQ(std::make_pair(w.farthest[0].blocks[1].x, w.farthest[0].blocks[8].x), std::make_pair(3, 3));
    EXPECT_EQ(std::make_pair(w.farthest[1].blocks[1].x, w.farthest[1].blocks[8].x), std::make_pair(4, 2));
    auto w0 = StateSearch::walk(hardLayout(0), nullptr, false);
    EXPECT_EQ(w0.states, 24132u);
}

}  // namespace
}  // namespace tarvo
