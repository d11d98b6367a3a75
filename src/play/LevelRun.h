#pragma once
// The state of the level being played, in one place: its step count and best, what a step costs
// while chili is on the board, whether a debuff is active, the piece the pointer holds and where
// it was picked up, the piece chosen by keys, the board's orientation (pepper turns it by 180
// degrees) and whether an animation holds the input. The controller owns one; the stage, the
// props and the moves report to it instead of writing the controller's fields. None of it is
// saved: a level run starts afresh (begin).

#include "platform/Geometry.h"
#include "play/Footprint.h"

namespace tarvo {

class Block;

class LevelRun {
public:
    // --- Steps ---
    int steps() const { return steps_; }
    int bestSteps() const { return best_; }
    // A run of a level whose best (from its line of the level file) is `best`: no steps yet.
    void begin(int best);
    // A hint step of the stage (one step).
    void hintStep();
    // The count a restored history entry had, a move's count; back to the start layout (0).
    // Never below 0.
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
    // The piece the pointer holds and the cells it covered when it was picked up.
    Block* selected() const { return selected_; }
    void select(Block* piece, Footprint from) {
        selected_ = piece;
        pickedFrom_ = from;
    }
    void release() { selected_ = nullptr; }
    const Footprint& pickedFrom() const { return pickedFrom_; }
    // The piece chosen by keys (its index in the stage's pieces), -1 before the first key.
    int chosen() const { return chosen_; }
    void setChosen(int i) { chosen_ = i; }
    Vec2 pointer() const { return pointer_; }
    void setPointer(Vec2 p) { pointer_ = p; }

    // --- Animations that hold the input (the intro, salt) ---
    bool animating() const { return animating_; }
    void setAnimating(bool on) { animating_ = on; }

private:
    int steps_ = 0;
    int best_ = 0;
    int stepCost_ = 1;
    bool hasDebuff_ = false;
    bool turned_ = false;
    Block* selected_ = nullptr;
    Footprint pickedFrom_;
    Vec2 pointer_;
    int chosen_ = -1;
    bool animating_ = false;
};

}  // namespace tarvo
