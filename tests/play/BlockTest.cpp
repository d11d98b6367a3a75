// Pieces on a level built from its parts: release rounding, how far a drag may carry a piece,
// the swept-cell rule, step costs.
#include "LevelFixture.h"

#include "puzzle/LayoutOpt.h"

namespace tarvo::test {
namespace {

class BlockTest : public LevelTest {
protected:
    // An 8 x 6 board: a free horizontal piece (index 1) at (3, 0), the target far away.
    void SetUp() override {
        LevelTest::SetUp();
        startLevel(0, 0, 0);
        useBoard(BlockLogic::Layout({B(BT::H2, 0, 5, 6, 5), B(BT::H2, 3, 0)}, 8, 6));
    }
    Block& piece(int i) { return *stage().blocks[size_t(i)]; }
    void settle() { runSeconds(0.6); }
};

TEST_F(BlockTest, ReleaseRoundsHalfAwayFromZeroAndCostsOneStepPerCell) {
    struct Case {
        float offset;
        int cells;
    };
    for (Case c : {Case{0.49f, 0}, {0.5f, 1}, {1.49f, 1}, {1.5f, 2}, {-0.49f, 0}, {-0.5f, -1}, {-2.6f, -3}}) {
        piece(1).move(3, 0, 0);
        settle();
        run().restoreSteps(0);
        piece(1).setPosition({3 + c.offset, 0});
        run().restoreSteps(run().steps() + piece(1).handMoveEnd());
        EXPECT_EQ(piece(1).getCfgBlock().x, 3 + c.cells) << "offset " << c.offset;
        EXPECT_EQ(run().steps(), std::abs(c.cells)) << "offset " << c.offset;
        settle();
        EXPECT_FLOAT_EQ(piece(1).displayOffset(), 0) << "offset " << c.offset;
    }
}

TEST_F(BlockTest, DragStopsShortOfTheFirstBlockedCell) {
    // One free cell to the right of the piece: a wall at x = 6.
    useBoard(BlockLogic::Layout({B(BT::H2, 0, 5, 6, 5), B(BT::H2, 3, 0), B(BT::V2, 6, 0)}, 8, 6));
    for (int i = 0; i < 9; ++i) piece(1).handMove({0.1f, 0}, 1);
    EXPECT_NEAR(piece(1).displayOffset(), 0.9f, 1e-4);
    piece(1).handMove({0.2f, 0}, 1);  // would reach 1.1: refused as a whole
    EXPECT_NEAR(piece(1).displayOffset(), 0.9f, 1e-4);
    run().restoreSteps(run().steps() + piece(1).handMoveEnd());
    EXPECT_EQ(piece(1).getCfgBlock().x, 4);

    // Released at +2.5 with one free cell ahead: moves one cell.
    useBoard(BlockLogic::Layout({B(BT::H2, 0, 5, 6, 5), B(BT::H2, 3, 0), B(BT::V2, 6, 0)}, 8, 6));
    run().restoreSteps(0);
    piece(1).setPosition({5.5f, 0});
    run().restoreSteps(run().steps() + piece(1).handMoveEnd());
    EXPECT_EQ(piece(1).getCfgBlock().x, 4);
    EXPECT_EQ(run().steps(), 1);
}

TEST_F(BlockTest, APieceNeverPassesThroughAnotherBlock) {
    // A blocker in column 5, free cells beyond it at 6 and 7.
    BlockLogic::Layout layout({B(BT::H2, 0, 5, 6, 5), B(BT::H2, 3, 0), B(BT::V2, 5, 0)}, 8, 6);
    useBoard(layout);
    const auto& L = *stage().logic->currentLayout;
    // The move primitive alone only looks at the destination...
    ASSERT_TRUE(LayoutOpt::isCanMoveBlock(L.width, L.height, L.signs, L.blocks[1], 3));
    // ...but a flick of three cells in one frame is refused, and so is a release beyond it.
    piece(1).handMove({3.f, 0}, 1);
    EXPECT_FLOAT_EQ(piece(1).displayOffset(), 0);
    run().restoreSteps(0);
    piece(1).setPosition({6.2f, 0});
    run().restoreSteps(run().steps() + piece(1).handMoveEnd());
    EXPECT_EQ(piece(1).getCfgBlock().x, 3);
    EXPECT_EQ(run().steps(), 0);
    // Through the input loop: a fast drag over the blocker leaves the piece where it was.
    drag(1, 3, 0);
    settle();
    EXPECT_EQ(piece(1).getCfgBlock().x, 3);
    EXPECT_EQ(run().steps(), 0);
}

TEST_F(BlockTest, ChiliCostAndMotionlessMoves) {
    run().restoreSteps(0);
    piece(1).setPosition({6.f, 0});
    run().restoreSteps(run().steps() + 2 * piece(1).handMoveEnd());
    EXPECT_EQ(piece(1).getCfgBlock().x, 6);
    EXPECT_EQ(run().steps(), 6);
    settle();
    // A move to its own cell rebuilds the grid and still runs a (motionless) animation.
    piece(1).move(6, 0, 0.3f);
    EXPECT_TRUE(piece(1).animating);
    EXPECT_EQ(stage().logic->currentLayout->signs.at(6, 0), int(BT::H2));
}

TEST_F(BlockTest, ATapWithoutMovementCountsNothing) {
    run().restoreSteps(0);
    size_t records = stage().recordHistory.records.size();
    Vec2 at = stage().boardToWorld(stage().pieceCenter(1));
    engine.input().pointerDown(at);
    engine.input().pointerUp(at);
    runFrames(3);
    EXPECT_EQ(run().steps(), 0);
    EXPECT_EQ(stage().recordHistory.records.size(), records);
}

}  // namespace
}  // namespace tarvo::test
