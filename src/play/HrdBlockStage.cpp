/*
 * Builds the board of one run from a level layout and keeps pieces, puzzle logic, move history and
 * props in step. init has to come before moves, hints and undo, which all work on the logic it
 * creates. Hints, undo, redo and reset push a stored layout into the pieces and then update the
 * step count held by the controller's run. The controller calls step every frame to catch the
 * target at its gate, play the exit slide and report the end. Piece i stands for block i of a
 * layout, and replaying depends on that shared index.
 */
#include "play/HrdBlockStage.h"

#include "platform/Canvas.h"
#include "platform/Log.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/PlayArt.h"
#include "play/Prop.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

#include <cassert>
#include <cmath>

namespace tarvo {

using BT = BlockLogic::BlockType;

HrdBlockStage::HrdBlockStage(HrdBlockGame* g, const PlayContext& ctx) : Node("stage"), game(g), ctx_(ctx) {
    gate = &make<Node>("gate");
    propLayer_ = &make<Node>("props");
    blockLayer_ = &make<Node>("blocks");
    for (const auto& c : ctx_.config.countries) stageBg.push_back(boardPictureFor(c.bg));
    for (size_t i = 0; i < 4 && i < ctx_.config.propItems.size(); ++i)
        propItemBgs.push_back(ctx_.config.propItems[i].sprite);
    propDebuffItemBgs = ctx_.config.propDebuffItems;
    ctx_.ui.stageProbe = this;
}

// Clears the probe only if it still points here: a newer stage may have registered itself before
// this one is destroyed, and must stay registered.
HrdBlockStage::~HrdBlockStage() {
    if (ctx_.ui.stageProbe == this) ctx_.ui.stageProbe = nullptr;
}

// Before init there is no layout, so both sizes fall back to 6 cells.
int HrdBlockStage::width() const { return logic && logic->currentLayout ? logic->currentLayout->width : 6; }
int HrdBlockStage::height() const { return logic && logic->currentLayout ? logic->currentLayout->height : 6; }

bool HrdBlockStage::init(const BlockLogic::Layout& initLayout, const std::string& sprTarget, int blockGroup,
                         std::string* error) {
    // Pieces of an earlier init go first, so blocks restarts at index 0 and stays aligned with the
    // new layout.
    for (Block* b : blocks) b->remove();
    blocks.clear();
    logic = std::make_shared<BlockLogic>();
    // The logic gets its own copy of the layout. Moves change that copy, and the caller's layout
    // stays usable for resetInitLayout.
    logic->init(std::make_shared<BlockLogic::Layout>(initLayout));
    logic->width = initLayout.width;
    logic->height = initLayout.height;
    // The board's centre at the view's origin.
    setPosition({-initLayout.width / 2.f, -initLayout.height / 2.f});

    // Stays null for a group outside the configured list; the pieces then use the wooden sprites.
    const BlockTex* tex = nullptr;
    if (blockGroup >= 0 && blockGroup < int(ctx_.config.blockTexGroups.size()))
        tex = &ctx_.config.blockTexGroups[size_t(blockGroup)];
    const auto& recs = logic->currentLayout->blocks;
    for (size_t i = 0; i < recs.size(); ++i) {
        const auto& r = recs[i];
        std::string spr;
        // A negative targetX marks an ordinary block, whose sprite follows from its type. A block
        // with a target cell is the piece to bring out: it takes sprTarget, and the gate is placed
        // on its target cell.
        if (r.targetX < 0) {
            switch (r.blockType) {
                case BT::V2: spr = tex ? tex->v2 : "block.wood.v2"; break;
                case BT::V3: spr = tex ? tex->v3 : "block.wood.v3"; break;
                case BT::H2: spr = tex ? tex->h2 : "block.wood.h2"; break;
                case BT::H3: spr = tex ? tex->h3 : "block.wood.h3"; break;
                default: {
                    std::string why = "block " + std::to_string(i) + " has type " +
                                      std::to_string(int(r.blockType)) + ", which has no piece";
                    Log::error("HrdBlockStage::init: " + why);
                    // Failing here leaves the pieces built so far, with no history entry and no
                    // props. The controller reacts by marking the stage finished, which keeps it
                    // from being played.
                    if (error) *error = why;
                    return false;
                }
            }
        } else {
            gate->setPosition({float(r.targetX), float(r.targetY)});
            spr = sprTarget;
        }
        auto& piece = blockLayer_->make<Block>();
        piece.setName("block" + std::to_string(i));
        piece.stage = this;
        piece.setScale(1.f);
        piece.show();
        blocks.push_back(&piece);
        piece.init(logic, int(i), spr);
    }
    // The start position becomes the first history entry, so that undo can lead back to it.
    recordState();
    setRadomProp();
    return true;
}

// Starts the exit slide. gameFinished stays set afterwards, which keeps step from starting the
// slide a second time. The slide moves blocks[0], so the layout has to list the target first.
void HrdBlockStage::notifyPlayGameFinished() {
    int a = isnotnagative();
    gameFinished = true;
    playLastMoveAni = true;
    lastMoveAniTime = 0;
    assert(!blocks.empty() && "the finishing slide needs the target piece");
    lastAniStartPos = blocks[0]->position();
    // 6 * a units along the screen's x axis: toward the board's +x side, out through the gate, in
    // either orientation (the turned board's +x points to the screen's -x).
    (void)a;
    lastAniTargetPos = lastAniStartPos + Vec2{6.f, 0};
}

// Waits until the target has stopped animating, so the exit slide starts from the gate and does
// not cut off the move that led there.
bool HrdBlockStage::targetAtGate() const {
    for (const Block* piece : blocks) {
        const auto& b = piece->getCfgBlock();
        if (piece->isTarget()) return !piece->animating && b.x == b.targetX && b.y == b.targetY;
    }
    return false;
}

HrdBlockStage::Outcome HrdBlockStage::step(double dt) {
    if (!gameFinished && targetAtGate()) notifyPlayGameFinished();
    if (!playLastMoveAni) return Outcome::Playing;
    lastMoveAniTime += float(dt);
    // The slide covers its 6 units in the first second and then holds until 1.5 seconds. At 0.5 s
    // f is 0.5 and the piece is 3 units out; at 1.2 s f is capped at 1 and it rests at the end.
    if (lastMoveAniTime < 1.5f) {
        float f = std::min(lastMoveAniTime, 1.f);
        blocks[0]->animating = false;
        blocks[0]->setPosition(lastAniStartPos + (lastAniTargetPos - lastAniStartPos) * f);
        return Outcome::Playing;
    }
    // Clearing the flag makes Finished come back for a single frame; later calls return Playing,
    // so the controller pays out the run once.
    playLastMoveAni = false;
    return Outcome::Finished;
}

void HrdBlockStage::autoFinish() {
    if (gameFinished) return;
    // The cached path is reused until it runs out. With 4 layouts, hints play entries 1, 2 and 3;
    // the next call finds the index at 4 and searches again. The path fits only while the board
    // follows it, so whatever else moves pieces must drop it, as undo, redo and reset do.
    if (!(autoLayout && autoFinishStep >= 0 && size_t(autoFinishStep) < autoLayout->size())) {
        autoLayout = logic->findSolution();
        autoFinishStep = 1;
        if (!autoLayout) {
            Log::warn("HrdBlockStage::autoFinish: no way to the goal from this position");
            return;
        }
    }
    // A path with a single entry has no step left to play.
    if (size_t(autoFinishStep) >= autoLayout->size()) return;
    BlockLogic::Layout L = (*autoLayout)[size_t(autoFinishStep)];
    ++autoFinishStep;
    for (size_t i = 0; i < blocks.size() && i < L.blocks.size(); ++i)
        blocks[i]->move(L.blocks[i].x, L.blocks[i].y, 0.3f);
    // Counted before recording, so the history entry carries the step total that includes this
    // hint.
    game->run().hintStep();
    recordState();
}

void HrdBlockStage::recordState() {
    recordHistory.record(logic->currentLayout->blocks, game->run().steps());
}

void HrdBlockStage::moveBack() {
    autoLayout.reset();
    performRecord(recordHistory.moveBack());
}

void HrdBlockStage::moveNext() {
    autoLayout.reset();
    performRecord(recordHistory.moveNext());
}

// A null record means there is nothing to go to; pieces and step count then stay as they are.
// Otherwise the count returns to the value stored with that position, so undone steps no longer
// count.
void HrdBlockStage::performRecord(const RecordHistory::Record* record) {
    if (!record) return;
    // Copy first: moving pieces does not touch the history, but keep the record stable anyway.
    RecordHistory::Record r = *record;
    for (size_t i = 0; i < r.blocks.size() && i < blocks.size(); ++i) blocks[i]->move(r.blocks[i].x, r.blocks[i].y, 0.3f);
    game->run().restoreSteps(r.step);
}

// Besides the pieces, this restores the normal orientation, drops the hint path, zeroes the steps
// and draws a new set of props.
void HrdBlockStage::resetInitLayout(const BlockLogic::Layout& initLayout) {
    stageReRotate();
    autoLayout.reset();
    for (size_t i = 0; i < blocks.size() && i < initLayout.blocks.size(); ++i)
        blocks[i]->move(initLayout.blocks[i].x, initLayout.blocks[i].y, 0.3f);
    game->run().restoreSteps(0);
    setRadomProp();
}

void HrdBlockStage::stageRotate() {
    if (game) game->setTurned(true);
}

void HrdBlockStage::stageReRotate() {
    if (game) game->setTurned(false);
}

int HrdBlockStage::isnotnagative() const {
    if (game) return game->isnotnagative();
    return 1;
}

// The effect hangs on the controller's layer, not on the board, so it does not turn with the board
// and a replaced stage does not take it along. An item outside the picture list gets an empty
// picture name.
void HrdBlockStage::effectDisplay(bool type, int item, Vec2 worldPos) {
    if (!game || !game->fxLayer) return;
    const auto& pics = type ? propItemBgs : propDebuffItemBgs;
    auto& fx = game->fxLayer->make<EffectBurst>(type, item >= 0 && size_t(item) < pics.size() ? pics[size_t(item)] : "");
    fx.setPosition(game->fxLayer->toLocal(worldPos));
}

// Skips props whose node is gone as well as those already marked removed but still reachable
// through their reference.
std::vector<Prop*> HrdBlockStage::liveProps() const {
    std::vector<Prop*> out;
    for (const auto& r : props)
        if (auto* n = r.get(); n && !n->removed()) out.push_back(static_cast<Prop*>(n));
    return out;
}

// Kinds are forgotten between placements but used cells are not, so after a reset a kind can
// return, though never on a cell this stage has already used.
void HrdBlockStage::setRadomProp() {
    for (Prop* p : liveProps()) p->remove();
    props.clear();
    propItems.clear();
    if (!game) return;
    Random& rnd = game->random();
    int n = rnd.range(0, 3);
    int debuffKinds = int(ctx_.config.propDebuffItems.size());
    for (int draw = 0; draw < n; ++draw) {
        // Every cell of the 6 x 6 range is used at most once per stage; once all are used, no
        // further props are placed.
        if (propPosition.size() >= 36) {
            Log::info("HrdBlockStage::setRadomProp: every cell has held a prop; no more props on this board");
            break;
        }
        int x, y;
        do {
            x = rnd.range(0, 6);
            y = rnd.range(0, 6);
        } while (propPosition.count({x, y}));
        bool buff;
        int item;
        std::string key;
        // There are at most 4 + debuffKinds kinds; stop drawing when every kind is taken.
        if (int(propItems.size()) >= 4 + debuffKinds) break;
        do {
            buff = rnd.range(0, 2) == 0 || debuffKinds == 0;
            if (buff) {
                float r = rnd.rangeF(0.f, 1.f);
                // For an even r this gives items 0 to 3 shares of 20, 10, 40 and 30 percent; r =
                // 0.25, for example, picks item 1. Kinds already placed are redrawn, which shifts
                // the odds for the second prop.
                item = r <= 0.2f ? 0 : r <= 0.3f ? 1 : r <= 0.7f ? 2 : 3;
            } else {
                item = rnd.range(0, debuffKinds);
            }
            key = std::string(buff ? "True" : "False") + std::to_string(item);
        } while (propItems.count(key));
        if (buff) {
            // Only buffs need unlocking, and an item beyond the player's list counts as locked. A
            // locked buff uses up its draw without marking cell or kind, so the board can end up
            // with fewer than n props.
            bool unlocked = item < int(PlayerData::data->props.size()) &&
                            PlayerData::data->props[size_t(item)].unlock;
            if (!unlocked) continue;
        }
        placeProp(buff, item, x, y);
    }
}

// Does not check whether the cell or kind is free; setRadomProp does that before calling.
Prop& HrdBlockStage::placeProp(bool buff, int item, int x, int y) {
    propPosition.insert({x, y});
    propItems.insert(std::string(buff ? "True" : "False") + std::to_string(item));
    auto& p = propLayer_->make<Prop>();
    p.setName("prop" + std::to_string(props.size()));
    p.setScale(1.f);
    p.setPosition({float(x), float(y)});
    p.show();
    props.emplace_back(&p);
    const auto& pics = buff ? propItemBgs : propDebuffItemBgs;
    p.init(buff, item, item >= 0 && item < int(pics.size()) ? pics[size_t(item)] : std::string());
    return p;
}

// Searches from the last piece to the first, so where two overlap the later one wins. Testing in
// each piece's own coordinates keeps this right while the board is turned.
Block* HrdBlockStage::pieceAt(Vec2 world) const {
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        Block* b = *it;
        if (b->active() && b->contains(b->toLocal(world))) return b;
    }
    return nullptr;
}

Prop* HrdBlockStage::propAt(Vec2 world) const {
    for (Prop* p : liveProps())
        if (p->active() && p->contains(p->toLocal(world))) return p;
    return nullptr;
}

// Cells come in layout order, so entry i belongs to the same piece as pieceCenter(i).
std::vector<std::pair<int, int>> HrdBlockStage::blockCells() const {
    std::vector<std::pair<int, int>> out;
    if (!logic || !logic->currentLayout) return out;
    for (const auto& b : logic->currentLayout->blocks) out.emplace_back(b.x, b.y);
    return out;
}

// Works from the piece's cell, not from where it is drawn, in board units that boardToWorld
// converts. A piece of extent 2 by 1 at cell (1, 2) has its centre at (2, 2.5).
Vec2 HrdBlockStage::pieceCenter(int i) const {
    if (i < 0 || size_t(i) >= blocks.size()) return {};
    const Block* b = blocks[size_t(i)];
    const auto& r = b->getCfgBlock();
    Vec2 e = b->extent();
    return {float(r.x) + e.x / 2, float(r.y) + e.y / 2};
}

Vec2 HrdBlockStage::boardToWorld(Vec2 board) const { return toWorld(board); }

// The picture is chosen when the stage is shown and kept for draw. While the campaign runs its own
// picture replaces the country's.
void HrdBlockStage::onShow() {
    const int country = PlayerData::mission->country;
    if (ctx_.config.campaignEnd) {
        bgPicture_ = country >= 0 && country < int(stageBg.size()) ? stageBg[size_t(country)] : boardPictureFor("");
    } else {
        bgPicture_ = ctx_.config.campaignImages.stageBg;
    }
}

std::string HrdBlockStage::countryStage() const {
    const int country = PlayerData::mission->country;
    return country >= 0 && country < int(stageBg.size()) ? stageBg[size_t(country)] : boardPictureFor("");
}

void HrdBlockStage::draw(Canvas& c) const {
    int w = width(), h = height();
    // Row of the target's exit, handed to drawBoard; it stays -1 when there is no layout or no
    // target.
    int gy = -1;
    if (logic && logic->currentLayout) {
        int t = logic->currentLayout->targetIndex();
        if (t >= 0) gy = logic->currentLayout->blocks[size_t(t)].targetY;
    }
    drawBoard(c, bgPicture_, w, h, gy);
}

}  // namespace tarvo
