#pragma once
// The pointer on the board, once per frame while the play screen is active: a press on a piece
// selects it (a press on a buff prop collects it), the pointer's motion drags the piece along its
// axis through the board as it is drawn (so it follows the finger while the board turns), and
// the release settles it (PieceMoves: its steps, its record for undo, the debuffs it now covers,
// its sound). Presses on widgets and pop-ups are theirs, not the board's. The first drag ends the
// play tutorial.

#include "platform/Geometry.h"

#include "play/PlayContext.h"

namespace tarvo {

class HrdBlockGame;

class DragInput {
public:
    DragInput(HrdBlockGame& game, const PlayContext& ctx) : g_(game), ctx_(ctx) {}
    void step();

private:
    HrdBlockGame& g_;
    PlayContext ctx_;
    Vec2 prevBoard_;  // the pointer's last position in board cells
};

}  // namespace tarvo
