/*
 * Keeps undo and redo as one list of snapshots with a cursor. Recording cuts off what follows the
 * shown snapshot and appends, while undo and redo only move the cursor. The returned pointers lead
 * into the list, so a later change to it can invalidate them.
 */
#include "puzzle/RecordHistory.h"

namespace tarvo {

void RecordHistory::dropRedo() {
    if (idx >= 0) {
        records.resize(size_t(idx) + 1);
        idx = -1;
    }
}

void RecordHistory::record(const std::vector<BlockLogic::Block>& blocks, int32_t step) {
    dropRedo();
    Record r;
    r.step = step;
    for (const BlockLogic::Block& b : blocks) r.blocks.push_back(b.clone());
    records.push_back(std::move(r));
}

void RecordHistory::record(const std::vector<const BlockLogic::Block*>& blocks, int32_t step) {
    dropRedo();
    Record r;
    r.step = step;
    for (const BlockLogic::Block* b : blocks) r.blocks.push_back(b->clone());
    records.push_back(std::move(r));
}

void RecordHistory::dropNewest() {
    if (idx < 0 && records.size() > 1) records.pop_back();
}

const RecordHistory::Record* RecordHistory::moveBack() {
    if (records.size() <= 1) return nullptr;
    if (idx == 0) return nullptr;
    // The newest record is already on show, so the first undo goes to the one before it: with
    // three records, idx becomes 1.
    if (idx < 0)
        idx = int32_t(records.size()) - 2;
    else
        --idx;
    return &records[size_t(idx)];
}

const RecordHistory::Record* RecordHistory::moveNext() {
    if (records.empty()) return nullptr;
    if (size_t(idx + 1) >= records.size()) return nullptr;
    if (idx < 0) return nullptr;
    ++idx;
    return &records[size_t(idx)];
}

}  // namespace tarvo
