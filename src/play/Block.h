#pragma once
// One wooden piece on the board: shows its block at its cell, follows a drag along the block's
// axis as far as the free cells allow, turns the release into a move of whole cells (which the
// controller settles, PieceMoves), and animates every change of position.
//
// Positions are the stage's local board units: the anchor cell (x, y) lies at (x, y), one cell
// per unit. A piece never passes through another block: both the drag and the release test
// every cell the piece would sweep, not only where it would end up.

#include "platform/Node.h"
#include "play/Footprint.h"
#include "puzzle/BlockLogic.h"

#include <memory>
#include <string>

namespace tarvo {

class HrdBlockStage;

class Block : public Cloneable<Block, Node> {
public:
    Block() : Cloneable("block") {}

    HrdBlockStage* stage = nullptr;
    bool animating = false;
    Vec2 srcPos;
    Vec2 targetPos;
    float aniTime = 0;
    std::shared_ptr<BlockLogic> logic;
    int index = -1;  // the record's index in logic->currentLayout->blocks
    float moveAniTime = 0.5f;
    std::string picture;  // the piece's drawing (wood, bamboo, marble, or the tray of the dish item)

    void init(std::shared_ptr<BlockLogic> logic, int index, const std::string& spr);
    BlockLogic::Block& getCfgBlock() const { return logic->currentLayout->blocks[size_t(index)]; }
    // Extent in cells (columns, rows).
    Vec2 extent() const;
    // The cells it covers where it rests.
    Footprint footprint() const;
    bool isTarget() const { return getCfgBlock().targetX >= 0; }

    void updateShow(float moveAniTime);
    void move(int x, int y, float moveAniTime);
    // One frame of a drag: the pointer's movement in board units, +1 / -1 board orientation.
    void handMove(Vec2 delta, int nagative);
    // The drag ends: the piece settles on the farthest free whole cell toward the release point.
    // Returns the number of cells it moved (0 when it went back).
    int handMoveEnd();
    // The display offset along the axis (0 while resting).
    float displayOffset() const;

    // The per-frame step of the piece; public so that tests can drive a piece without a scene.
    void stepPiece(double dt);

    bool contains(Vec2 local) const override;

protected:
    void update(double dt) override { stepPiece(dt); }
    void draw(Canvas& canvas) const override;

private:
    // Whether the piece may slide `dir` cells with every cell on the way free.
    bool canSweep(int dir) const;
};

}  // namespace tarvo
