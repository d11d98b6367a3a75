#include "play/DragInput.h"

#include "platform/Engine.h"
#include "flow/UIMgr.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/Prop.h"
#include "progress/Progress.h"

namespace tarvo {

void DragInput::step() {
    HrdBlockGame& g = g_;
    LevelRun& run = g.run();
    if (!g.isActive() || !g.stage || g.stage->gameFinished || run.animating()) {
        run.release();
        return;
    }
    const PointerState& ptr = ctx_.engine.pointer();
    if (ptr.down) {
        // Presses that land on a widget or a pop-up are theirs, not the board's.
        Node* over = ctx_.engine.root().hit(ptr.pos);
        if (!over) {
            g.moves().end();  // a press on the board ends the move being made by keys
            run.setPointer(ptr.pos);
            prevBoard_ = g.stage->toLocal(ptr.pos);
            Block* piece = g.stage->pieceAt(ptr.pos);
            if (piece) {
                run.select(piece, piece->footprint());
            } else {
                run.release();
                // A press beside the pieces may collect a buff prop; it is not kept across frames.
                if (Prop* prop = g.stage->propAt(ptr.pos); prop && prop->type) g.props().takeBuffProp(prop);
            }
        }
    }
    if (ptr.up && run.selected()) {
        Block* piece = run.selected();
        g.moves().settleDrag(*piece, run.pickedFrom(), piece->handMoveEnd());
        run.release();
    }
    if (run.selected() && ptr.held) {
        // In board cells, each pointer position taken through the board as it was drawn when the
        // pointer got there: the piece stays under the finger while the view turns.
        Vec2 board = g.stage->toLocal(ptr.pos);
        Vec2 delta = board - prevBoard_;
        run.setPointer(ptr.pos);
        prevBoard_ = board;
        if (delta.x * delta.x + delta.y * delta.y > 0) run.selected()->handMove(delta, 1);
        if (ctx_.progress.endPlayTutorial()) ctx_.ui.showGuide(-1);
    }
}

}  // namespace tarvo
