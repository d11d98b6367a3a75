#pragma once
// The one way a move of a piece is made and settled, for drags and keys alike. A move takes one
// piece from the cells it covered when the move began to where it comes to rest: its steps are
// counted from the count before it (each cell costs what a step costs then), the move history
// keeps one record for it (none when the piece comes back where it began, and then the records
// that could be redone stay), and when it ends the debuffs it newly covers go off (a cell it only
// passed over does not fire).
//
// A drag is settled whole on release. Presses of the keys on one piece that follow each other
// are one move: its count and its record follow every press, and it ends when anything else
// happens to the board (end(): another piece, a drag, undo, redo, a hint, a power-up, the run's
// finish). Its debuffs go off where the piece comes to rest, as under a released drag: once no
// press has followed for kRestSeconds, or when the move ends; a cell that quick presses only
// carried the piece across fires nothing.

#include "platform/Node.h"
#include "play/Footprint.h"
#include "puzzle/RecordHistory.h"

#include "play/PlayContext.h"

namespace tarvo {

class Block;
class HrdBlockGame;

class PieceMoves {
public:
    PieceMoves(HrdBlockGame& game, const PlayContext& ctx) : g_(game), ctx_(ctx) {}

    // A drag released: `piece`, picked up where it covered `from`, now rests `cells` whole
    // cells away (0: it went back). Ends the move being made by keys first. True when it moved.
    bool settleDrag(Block& piece, Footprint from, int cells);

    // A key press is about to slide `piece` one cell: the move being made on it goes on, or
    // (ending any other) a new one begins where the piece rests now.
    void keyPress(Block& piece);
    // The key move's piece slid `cell` (+1 or -1) along its axis: counts and records the move as
    // it stands now.
    void keySlid(int cell);

    // The move being made by keys is over: the debuffs where it rests go off (unless they did
    // already). Nothing happens when none is being made.
    void end();
    // A frame: the piece of the key move that has rested kRestSeconds sets off its debuffs.
    void step(double dt);
    static constexpr double kRestSeconds = 0.25;
    // Forgets the move being made without settling it (its board is gone).
    void drop() { key_ = {}; }

private:
    // The key move's piece, or null when none is being made or its board is gone.
    Block* keyPiece() const;
    // Whether the key move on `piece` is still the newest change of the run.
    bool continuing(const Block& piece) const;
    // The steps and the history record of a move that stands `cells` cells from its start.
    void count(int stepsBefore, int cells);
    // The debuffs under where `piece` rests and not under `from` go off.
    void fireProps(const Block& piece, Footprint from);

    HrdBlockGame& g_;
    PlayContext ctx_;
    // The move being made by keys: its piece, where it began, the count and the history before
    // it, and what the run looked like after its last press.
    struct KeyMove {
        Node::Ref piece;
        Footprint from;
        int stepsBefore = 0;
        RecordHistory historyBefore;
        int cells = 0;  // signed cells along the axis from the start
        size_t records = 0;
        int steps = 0;
        int x = 0, y = 0;
        double rested = 0;   // seconds since the last press
        bool fired = false;  // the debuffs where it rests now went off
    } key_;
};

}  // namespace tarvo
