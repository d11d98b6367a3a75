#pragma once
// The state of the level being played, in one place: its step count and best (kept in the
// mission, PlayerData::mission, and changed through Progress), what a step costs while chili
// is on the board, whether a debuff is active, the piece the pointer holds and where it was
// picked up, the board's orientation (pepper turns it by 180 degrees) and whether an animation
// holds the input. The controller owns one; the pieces, the stage, the props and the drag
// input report to it instead of writing the mission or the controller's fields.

#include "platform/Geometry.h"

namespace tarvo {

class Block;

class LevelRun {
public:
    // --- Steps ---
    int steps() const;
    int bestSteps() const;
    // A run of a level whose best (from its line of the level file) is `best`.
    void begin(int best);
    // A settled move of `cells` whole cells; each costs stepCost() steps.
    void moveMade(int cells);
    // A hint step of the stage (one step).
    void hintStep();
    // The count a restored history entry had; back to the start layout (0).
    void restoreSteps(int steps);
    // Sugar takes two steps back (to 0 under 3).
    void sugarSteps();

    // --- Debuffs ---
    int stepCost() const { return stepCost_; }
    bool hasDebuff() const { return hasDebuff_; }
    void pepper() { hasDebuff_ = true; }
    // Chili: every cell of a move costs one step more.
    void chili() {
        hasDebuff_ = true;
        stepCost_ += 1;
    }
    void clearDebuffs() {
        stepCost_ = 1;
        hasDebuff_ = false;
    }

    // --- The board's orientation ---
    // +1 normally, -1 while the board is turned by 180 degrees.
    int isnotnagative() const { return turned_ ? -1 : 1; }
    bool turned() const { return turned_; }
    void setTurned(bool turned) { turned_ = turned; }

    // --- The pointer ---
    // The cells a piece covered when it was picked up.
    struct Span {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    Block* selected() const { return selected_; }
    void select(Block* piece, Span from) {
        selected_ = piece;
        pickedFrom_ = from;
    }
    void release() { selected_ = nullptr; }
    const Span& pickedFrom() const { return pickedFrom_; }
    Vec2 pointer() const { return pointer_; }
    void setPointer(Vec2 p) { pointer_ = p; }

    // --- Animations that hold the input (the intro, salt) ---
    bool animating() const { return animating_; }
    void setAnimating(bool on) { animating_ = on; }

private:
    int stepCost_ = 1;
    bool hasDebuff_ = false;
    bool turned_ = false;
    Block* selected_ = nullptr;
    Span pickedFrom_;
    Vec2 pointer_;
    bool animating_ = false;
};

}  // namespace tarvo
