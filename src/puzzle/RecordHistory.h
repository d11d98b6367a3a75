#pragma once
// Undo and redo of a level run: the positions of all blocks after every counted change, with the
// step counter of that moment.

#include <cstdint>
#include <vector>

#include "puzzle/BlockLogic.h"

namespace tarvo {

class RecordHistory {
public:
    struct Record {
        int32_t step = 0;
        std::vector<BlockLogic::Block> blocks;  // copies, in piece order
    };

    std::vector<Record> records;
    int32_t idx = -1;  // the record shown after an undo or redo; -1 while the newest is shown

    // Remembers the given block records (copied) with the step counter. After undos, the records
    // that could have been redone are dropped first.
    void record(const std::vector<BlockLogic::Block>& blocks, int32_t step);
    // Same, from pointers to the live records (the pieces hold references into the layout).
    void record(const std::vector<const BlockLogic::Block*>& blocks, int32_t step);
    // Forgets the newest record while it is the one shown (no undo pending) and is not the only
    // one: a move still being made replaces its own record instead of adding one per cell.
    void dropNewest();
    // The record to show for one undo, or nullptr.
    const Record* moveBack();
    // The record to show for one redo, or nullptr.
    const Record* moveNext();

private:
    void dropRedo();
};

}  // namespace tarvo
