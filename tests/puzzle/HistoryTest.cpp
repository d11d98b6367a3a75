/*
 * Drives the undo and redo history of a puzzle. record() appends a board with its step count;
 * moveBack() and moveNext() return the neighbouring record, or null at either end. idx is -1 after
 * recording, when the newest record is the one shown.
 */
#include <gtest/gtest.h>

#include "TestBoards.h"
#include "puzzle/RecordHistory.h"

namespace tarvo {
namespace {

using namespace testboards;

std::vector<Block> at(int x) { return {target(BT::H2, x, 2, 4, 2), block(BT::V2, 5, 0)}; }

TEST(History, FreshStageHasNothingToUndoOrRedo) {
    RecordHistory h;
    EXPECT_EQ(h.moveBack(), nullptr);
    EXPECT_EQ(h.moveNext(), nullptr);
    h.record(at(0), 0);
    EXPECT_EQ(h.moveBack(), nullptr);
    EXPECT_EQ(h.moveNext(), nullptr);
    EXPECT_EQ(h.idx, -1);
}

TEST(History, UndoAndRedoWalkTheRecordsWithTheirSteps) {
    RecordHistory h;
    for (int i = 0; i < 4; ++i) h.record(at(i), i * 2);
    // Record 3 is the board already shown, so the first undo gives record 2, whose step is 4.
    for (int want : {2, 1, 0}) {
        const auto* r = h.moveBack();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->blocks[0].x, want);
        EXPECT_EQ(r->step, want * 2);
    }
    EXPECT_EQ(h.moveBack(), nullptr);
    for (int want : {1, 2, 3}) {
        const auto* r = h.moveNext();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->blocks[0].x, want);
    }
    EXPECT_EQ(h.moveNext(), nullptr);
    // Redoing to the end leaves idx on the last record instead of returning it to -1; undo must
    // work from both states.
    EXPECT_EQ(h.idx, 3);
    // Undo again from the redone end.
    EXPECT_EQ(h.moveBack()->blocks[0].x, 2);
}

TEST(History, NewMoveAfterUndoDropsTheRedoRecords) {
    RecordHistory h;
    for (int i = 0; i < 4; ++i) h.record(at(i), i);
    h.moveBack();
    h.moveBack();  // record 1 shown
    // Records 2 and 3 are dropped and the new board takes index 2, leaving three.
    h.record(at(7), 2);
    ASSERT_EQ(h.records.size(), 3u);
    EXPECT_EQ(h.records[2].blocks[0].x, 7);
    EXPECT_EQ(h.idx, -1);
    EXPECT_EQ(h.moveNext(), nullptr);
    EXPECT_EQ(h.moveBack()->blocks[0].x, 1);
}

TEST(History, RecordsAreCopies) {
    Layout live(at(1), 6, 6);
    RecordHistory h;
    std::vector<const Block*> pieces{&live.blocks[0], &live.blocks[1]};
    h.record(pieces, 0);
    // The history is handed pointers; had it kept them, both records would now show 3.
    live.blocks[0].x = 3;
    h.record(pieces, 2);
    EXPECT_EQ(h.records[0].blocks[0].x, 1);
    EXPECT_EQ(h.records[1].blocks[0].x, 3);
}

}  // namespace
}  // namespace tarvo
