/*
 * Keeps a piece's drawn position in step with its block record, which holds the whole cell it
 * rests on. During a drag only the drawn position shifts, through handMove(); handMoveEnd() rounds
 * the offset and either writes a new cell through move() or leaves the record alone. Both ways end
 * in updateShow(), after which stepPiece() glides the piece to the record's cell frame by frame.
 * init() must run first, as nearly every method reads the record.
 */
#include "play/Block.h"

#include "platform/Canvas.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/PlayArt.h"
#include "progress/PlayerData.h"
#include "puzzle/LayoutOpt.h"

#include <cassert>
#include <cmath>

namespace tarvo {

using BT = BlockLogic::BlockType;

void Block::init(std::shared_ptr<BlockLogic> l, int idx, const std::string& spr) {
    assert(l && l->currentLayout && idx >= 0 && size_t(idx) < l->currentLayout->blocks.size() &&
           "Block::init needs a block record of the run's layout");
    if (!spr.empty()) picture = spr;
    logic = std::move(l);
    index = idx;
    const auto& b = getCfgBlock();
    setPosition({float(b.x), float(b.y)});
    // Source and target are equal here, so the piece stays in place, yet it counts as animating
    // for half a second.
    updateShow(0.5f);
}

Vec2 Block::extent() const {
    switch (getCfgBlock().blockType) {
        case BT::H2: return {2, 1};
        case BT::H3: return {3, 1};
        case BT::V2: return {1, 2};
        case BT::V3: return {1, 3};
        default: return {1, 1};
    }
}

Footprint Block::footprint() const {
    const auto& b = getCfgBlock();
    const Vec2 e = extent();
    // Both ends are inclusive: an H3 at (1, 2) covers columns 1 to 3 of row 2.
    return {b.x, b.x + int(e.x) - 1, b.y, b.y + int(e.y) - 1};
}

void Block::updateShow(float t) {
    const auto& b = getCfgBlock();
    aniTime = 0;
    // Starts from where the piece is drawn, not from its old cell, so a release in mid-drag glides
    // on without a jump.
    srcPos = position();
    targetPos = {float(b.x), float(b.y)};
    moveAniTime = t;
    animating = true;
}

void Block::move(int x, int y, float t) {
    auto& b = getCfgBlock();
    b.x = x;
    b.y = y;
    logic->currentLayout->reinit();
    updateShow(t);
}

void Block::stepPiece(double dt) {
    if (animating) {
        aniTime += float(dt);
        if (aniTime >= moveAniTime) {
            // Sets the exact target, so an overlong last frame cannot overshoot and no rounding
            // error is left in the resting position.
            setPosition(targetPos);
            animating = false;
        } else {
            float f = moveAniTime > 0 ? aniTime / moveAniTime : 1.f;
            setPosition(srcPos + (targetPos - srcPos) * f);
        }
    }
}

float Block::displayOffset() const {
    const auto& b = getCfgBlock();
    if (BlockLogic::isVertical(b.blockType)) return position().y - float(b.y);
    if (BlockLogic::isHorizontal(b.blockType)) return position().x - float(b.x);
    return 0;
}

bool Block::canSweep(int dir) const {
    const auto& L = *logic->currentLayout;
    const auto& b = getCfgBlock();
    int s = dir > 0 ? 1 : -1;
    // Tries each distance from one cell up to dir, so -2 tests -1 and then -2; a dir of 0 tests
    // nothing and returns true.
    for (int k = s; k != dir + s; k += s)
        if (!LayoutOpt::isCanMoveBlock(L.width, L.height, L.signs, b, k)) return false;
    return true;
}

void Block::handMove(Vec2 delta, int nagative) {
    if (stage) stage->clearAutoFinishData();
    const auto& b = getCfgBlock();
    bool vertical = BlockLogic::isVertical(b.blockType);
    if (!vertical && !BlockLogic::isHorizontal(b.blockType)) return;
    float d = float(nagative) * (vertical ? delta.y : delta.x);
    float c = d + displayOffset();
    // Rounds away from the cell, because a piece partly over a cell needs all of it: an offset of
    // 1.2 requires two free cells. If they are not free, this frame's whole movement is dropped
    // and the piece stays where it was drawn.
    int dir = c > 0 ? int(std::ceil(c)) : int(std::floor(c));
    if (dir != 0 && !canSweep(dir)) return;
    Vec2 p = position();
    if (vertical)
        p.y += d;
    else
        p.x += d;
    setPosition(p);
}

int Block::handMoveEnd() {
    const auto& b = getCfgBlock();
    bool vertical = BlockLogic::isVertical(b.blockType);
    bool horizontal = BlockLogic::isHorizontal(b.blockType);
    float x = (vertical || horizontal) ? displayOffset() : 0.f;
    // Rounds to the nearest cell on either side of zero: 1.6 gives 2, -1.6 gives -2 and 0.4 gives
    // 0, which sends the piece back.
    int dir = x > 0 ? int(x + 0.5f) : int(x - 0.5f);
    int s = dir > 0 ? 1 : -1;
    // The farthest whole-cell move toward the release point whose every swept cell is free.
    int won = 0;
    for (int k = s; dir != 0 && k != dir + s; k += s) {
        // Stops at the first blocked distance and keeps the last free one, so a release near 2
        // with only one free cell moves by 1.
        if (!canSweep(k)) break;
        won = k;
    }
    if (won != 0) {
        const auto& L = *logic->currentLayout;
        // The new cell is worked out while the layout still holds the old one; move() then changes
        // the record that b refers to.
        auto moved = LayoutOpt::moveBlock(L.width, L.height, L.signs, b, won);
        assert(moved && "Block::handMoveEnd: a swept-free move must be allowed");
        move(moved->x, moved->y, 0.1f);
        return std::abs(won);
    }
    updateShow(0.5f);
    return 0;
}

bool Block::contains(Vec2 local) const {
    Vec2 e = extent();
    return local.x >= 0 && local.y >= 0 && local.x <= e.x && local.y <= e.y;
}

void Block::draw(Canvas& c) const {
    Vec2 e = extent();
    drawPiece(c, picture, {{e.x / 2, e.y / 2}, e}, isTarget());
    // Once keys choose pieces, each wears its number key and the chosen one an outline.
    const int chosen = stage && stage->game ? stage->game->run().chosen() : -1;
    if (chosen < 0) return;
    if (index < 9) {
        // Upright however the board is turned (a 6 must not read as a 9): drawn in a frame that
        // undoes the board's turn about the badge's centre.
        const Affine piece = c.transform();
        c.setTransform(piece * Affine::trs({0.2f, e.y - 0.2f}, -piece.degrees(), {1, 1}));
        c.fillCircle({0, 0}, 0.14f, Color::rgb(0x2B1B10, 200));
        c.text(std::to_string(index + 1), {0, 0}, 0.18f, Theme::cream, Align::Center, true);
        // Puts the piece's own frame back, since the outline below has to turn with the board.
        c.setTransform(piece);
    }
    if (chosen == index) {
        Rect box{{e.x / 2, e.y / 2}, e - Vec2{0.02f, 0.02f}};
        c.strokeRoundRect(box, 0.16f, 0.12f, Theme::ink);
        c.strokeRoundRect({box.center, box.size - Vec2{0.1f, 0.1f}}, 0.12f, 0.06f, Theme::butter);
    }
}

}  // namespace tarvo
