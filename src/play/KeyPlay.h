#pragma once
// Puzzle play by keys: Tab and Shift+Tab step through the pieces (the number keys 1 to 9 pick
// piece 1 to 9 in board order), the chosen piece wears an outline, and the arrow keys slide it
// one cell a press the way the arrow points on screen (the turned board included); an arrow
// across the piece's axis does nothing. Presses on one piece that follow each other make one
// move, settled as one drag of that many cells is (PieceMoves): the steps are counted from where
// the piece started, the move history keeps one record for it (back where it started, none, and
// the redo records stay), the debuffs fire where the piece comes to rest, not on the cells quick
// presses carried it across, and the piece's arrival at the gate finishes the run. Any other change in between (a drag, undo, redo,
// a hint, a power-up, another piece) ends the move.

#include "platform/Geometry.h"

#include "play/PlayContext.h"

namespace tarvo {

class HrdBlockGame;
struct InputEvent;

class KeyPlay {
public:
    KeyPlay(HrdBlockGame& game, const PlayContext& ctx) : g_(game), ctx_(ctx) {}
    // True when the key was one of play's and the board could take it.
    bool onKey(const InputEvent& e);

private:
    // Chooses piece i (ends the move being made on another piece).
    void choose(int i);
    // Slides the chosen piece one cell toward the screen direction dir.
    void slide(Vec2 dir);

    HrdBlockGame& g_;
    PlayContext ctx_;
};

}  // namespace tarvo
