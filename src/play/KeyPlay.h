#pragma once
// Puzzle play by keys: Tab and Shift+Tab step through the pieces (the number keys 1 to 9 pick
// piece 1 to 9 in board order), the chosen piece wears an outline, and the arrow keys slide it
// one cell a press the way the arrow points on screen (the turned board included); an arrow
// across the piece's axis does nothing. Presses on one piece that follow each other make one
// move, as one drag of that many cells does: the steps are counted from where the piece
// started, the move history keeps one record for it (back where it started, none), the props
// under the piece fire where it rests, and the piece's arrival at the gate finishes the run.
// Any other change in between (a drag, undo, redo, a hint, another piece) starts a new move.

#include "play/LevelRun.h"

#include <cstddef>

namespace tarvo {

class HrdBlockGame;
struct InputEvent;

class KeyPlay {
public:
    explicit KeyPlay(HrdBlockGame& game) : g_(game) {}
    // True when the key was one of play's and the board could take it.
    bool onKey(const InputEvent& e);

private:
    // Chooses piece i (ends the move being made on another piece).
    void choose(int i);
    // Slides the chosen piece one cell toward the screen direction dir.
    void slide(Vec2 dir);
    // Whether the last press's move is still the newest change of the run.
    bool continuing(const Block& piece) const;

    HrdBlockGame& g_;
    // The move being made by presses: its piece, where it started, the steps before it, and
    // what the run looked like after the last press.
    struct Move {
        const Block* piece = nullptr;
        int fromX = 0, fromY = 0;
        int stepsBefore = 0;
        int cells = 0;  // signed cells along the axis from the start
        size_t records = 0;
        int steps = 0;
        int x = 0, y = 0;
    } move_;
};

}  // namespace tarvo
