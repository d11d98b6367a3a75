/*
 * Settles moves of a piece: counts the steps, records the layout and sets off the debuffs under
 * its resting place. A drag does all of this in one call. A key move lives in key_ between
 * presses: keyPress opens or continues it, the caller slides the piece, keySlid recounts it, and
 * step or end fires its debuffs.
 */
#include "play/PieceMoves.h"

#include "platform/SoundMgr.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "progress/Config.h"
#include "progress/Saturating.h"

#include <cstdlib>

namespace tarvo {

bool PieceMoves::settleDrag(Block& piece, Footprint from, int cells) {
    end();
    LevelRun& run = g_.run();
    // The sign of cells is only a direction: 10 steps at cost 2 and -3 cells give 16.
    run.restoreSteps(satAdd(run.steps(), int64_t(run.stepCost()) * std::abs(cells)));
    if (cells == 0) return false;
    fireProps(piece, from);
    g_.stage->recordState();
    ctx_.sound.play(ctx_.config.audios.btnMove, 1.f);
    return true;
}

Block* PieceMoves::keyPiece() const {
    Node* n = key_.piece.get();
    return n && !n->removed() ? static_cast<Block*>(n) : nullptr;
}

// Compares the run with the snapshot keySlid took after the last press; a differing record count,
// step count or position, or a history index of 0 or more, means something else intervened.
bool PieceMoves::continuing(const Block& piece) const {
    const RecordHistory& history = g_.stage->recordHistory;
    const auto& b = piece.getCfgBlock();
    return keyPiece() == &piece && history.idx < 0 && history.records.size() == key_.records &&
           g_.run().steps() == key_.steps && b.x == key_.x && b.y == key_.y;
}

void PieceMoves::keyPress(Block& piece) {
    g_.stage->clearAutoFinishData();
    if (continuing(piece)) return;
    end();
    const auto& b = piece.getCfgBlock();
    const int steps = g_.run().steps();
    const RecordHistory& history = g_.stage->recordHistory;
    key_ = {Node::Ref(&piece), piece.footprint(), steps, history, 0, history.records.size(), steps, b.x, b.y};
}

void PieceMoves::keySlid(int cell) {
    Block* piece = keyPiece();
    if (!piece) return;
    key_.cells += cell;
    // Recounts from the start of the move: two cells right and one left leave cells at 1, charged
    // as one.
    count(key_.stepsBefore, key_.cells);
    const auto& b = piece->getCfgBlock();
    // Taken after count(), which changes both the records and the steps that continuing()
    // compares.
    key_.records = g_.stage->recordHistory.records.size();
    key_.steps = g_.run().steps();
    key_.x = b.x;
    key_.y = b.y;
    key_.rested = 0;
    key_.fired = false;
    ctx_.sound.play(ctx_.config.audios.btnMove, 1.f);
}

void PieceMoves::count(int stepsBefore, int cells) {
    LevelRun& run = g_.run();
    run.restoreSteps(satAdd(stepsBefore, int64_t(run.stepCost()) * std::abs(cells)));
    // The history as it was before the move, plus the move's own record when it went anywhere.
    g_.stage->recordHistory = key_.historyBefore;
    if (cells != 0) g_.stage->recordState();
}

void PieceMoves::step(double dt) {
    Block* piece = keyPiece();
    if (!piece || key_.fired) return;
    key_.rested += dt;
    if (key_.rested < kRestSeconds) return;
    // Set before firing, so an end() reached from the debuffs cannot fire them twice.
    key_.fired = true;
    fireProps(*piece, key_.from);
}

void PieceMoves::end() {
    Block* piece = keyPiece();
    // Cleared before the debuffs fire, so a nested end() finds no move; the local copy still holds
    // the piece.
    const KeyMove m = std::move(key_);
    key_ = {};
    if (!piece) return;
    const auto& b = piece->getCfgBlock();
    // Only where the move left it: a change that bypassed the moves (none should) fires nothing.
    if (!m.fired && b.x == m.x && b.y == m.y) fireProps(*piece, m.from);
}

void PieceMoves::fireProps(const Block& piece, Footprint from) {
    if (piece.footprint() != from) g_.props().propTigger(from, piece.footprint());
}

}  // namespace tarvo
