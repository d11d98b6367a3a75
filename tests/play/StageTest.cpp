// The stage on a level built from its parts: hint steps toward the goal, undo and redo, the
// reset, and the target's slide out through the gate.
#include "LevelFixture.h"

namespace tarvo::test {
namespace {

class StageTest : public LevelTest {};

TEST_F(StageTest, BuildRecordsTheStartAndPlacesPiecesOnTheirCells) {
    startLevel(0, 1, 0);
    EXPECT_EQ(stage().recordHistory.records.size(), 1u);
    EXPECT_EQ(stage().recordHistory.records[0].step, 0);
    ASSERT_EQ(stage().blocks.size(), stage().logic->currentLayout->blocks.size());
    for (size_t i = 0; i < stage().blocks.size(); ++i) {
        const auto& b = stage().logic->currentLayout->blocks[i];
        EXPECT_EQ(stage().blocks[i]->position(), Vec2(float(b.x), float(b.y))) << i;
    }
    EXPECT_EQ(stage().gate->position(), Vec2(4, 1));
    EXPECT_EQ(run().bestSteps(), 8);
}

TEST_F(StageTest, HintsLeadToTheGoalFromWhereverTheBoardStands) {
    startLevel(0, 1, 0);  // best 8
    // Each hint is one step along a shortest path, recorded for undo.
    ctl.autoFinish();
    ctl.autoFinish();
    EXPECT_EQ(run().steps(), 2);
    EXPECT_EQ(stage().recordHistory.records.size(), 3u);
    // After an undo the hints go on from where the board stands: the rest of a shortest path.
    stage().moveBack();
    runSeconds(0.5);
    EXPECT_EQ(run().steps(), 1);
    int hints = 0;
    for (; hints < 20 && !stage().isGameFinished(); ++hints) {
        ctl.autoFinish();
        runSeconds(0.5);
    }
    EXPECT_TRUE(stage().isGameFinished());
    EXPECT_EQ(hints, 7);
    EXPECT_EQ(run().steps(), 8);
}

TEST_F(StageTest, AHintAfterADragSolvesFromTheNewPosition) {
    startLevel(0, 1, 0);
    ctl.autoFinish();
    runSeconds(0.5);
    // A drag of some piece by one free cell, the way the pointer settles it.
    bool moved = false;
    for (Block* piece : stage().blocks) {
        for (float dir : {1.f, -1.f}) {
            piece->handMove({dir, dir}, 1);
            const Footprint from = piece->footprint();
            if (ctl.moves().settleDrag(*piece, from, piece->handMoveEnd())) {
                moved = true;
                break;
            }
        }
        if (moved) break;
    }
    ASSERT_TRUE(moved);
    runSeconds(0.5);
    const int before = run().steps();
    int hints = 0;
    for (; hints < 30 && !stage().isGameFinished(); ++hints) {
        ctl.autoFinish();
        runSeconds(0.5);
    }
    EXPECT_TRUE(stage().isGameFinished());
    EXPECT_EQ(run().steps(), before + hints);
}

TEST_F(StageTest, UndoAndRedoRestorePositionsAndTheStepCounter) {
    startLevel(0, 1, 0);
    auto cells = [&] { return stage().blockCells(); };
    auto start = cells();
    drag(3, 0, 2);
    runSeconds(0.3);
    EXPECT_EQ(run().steps(), 2);
    auto afterMove = cells();
    EXPECT_NE(afterMove, start);
    stage().moveBack();
    EXPECT_EQ(cells(), start);
    EXPECT_EQ(run().steps(), 0);
    stage().moveBack();  // nothing older: no change
    EXPECT_EQ(run().steps(), 0);
    stage().moveNext();
    EXPECT_EQ(cells(), afterMove);
    EXPECT_EQ(run().steps(), 2);
    runSeconds(0.4);
    EXPECT_EQ(stage().blocks[3]->position(), Vec2(5, 2));
}

TEST_F(StageTest, ResetReturnsToTheStartKeepingHistoryAndTurningTheBoardBack) {
    startLevel(0, 1, 0);
    drag(3, 0, 2);
    runSeconds(0.3);
    stage().stageRotate();
    EXPECT_EQ(stage().isnotnagative(), -1);
    ctl.resetInitLayout();
    EXPECT_EQ(stage().isnotnagative(), 1);
    EXPECT_EQ(run().steps(), 0);
    EXPECT_EQ(stage().blockCells()[3], std::make_pair(5, 0));
    EXPECT_EQ(stage().recordHistory.records.size(), 2u);
}

TEST_F(StageTest, TheTurnedBoardSlidesTheTargetOutThroughTheGateTowardScreenMinusX) {
    startLevel(0, 0, 0);
    stage().stageRotate();
    runSeconds(0.6);  // the view has turned
    EXPECT_EQ(ctl.content->rotation(), 180.f);
    stage().blocks[0]->move(4, 2, 0.1f);
    runFrames(7);
    ASSERT_TRUE(stage().playLastMoveAni);
    Vec2 w0 = stage().toWorld(stage().lastAniStartPos);
    Vec2 w1 = stage().toWorld(stage().lastAniTargetPos);
    EXPECT_NEAR(w1.x - w0.x, -6.f, 1e-4);
    EXPECT_EQ(stage().lastAniTargetPos, stage().lastAniStartPos + Vec2(6, 0));  // the board's +x, the gate's side
}

}  // namespace
}  // namespace tarvo::test
