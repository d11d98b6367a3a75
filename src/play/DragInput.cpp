#include "play/DragInput.h"

#include "platform/Engine.h"
#include "platform/SoundMgr.h"
#include "flow/UIMgr.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/Prop.h"
#include "progress/Config.h"
#include "progress/Progress.h"

namespace tarvo {

void DragInput::step() {
    HrdBlockGame& g = g_;
    LevelRun& run = g.run();
    if (!g.isActive() || !g.stage || g.stage->gameFinished || run.animating()) {
        run.release();
        return;
    }
    const PointerState& ptr = Engine::ins->pointer();
    if (ptr.down) {
        // Presses that land on a widget or a pop-up are theirs, not the board's.
        Node* over = Engine::ins->root().hit(ptr.pos);
        if (!over) {
            run.setPointer(ptr.pos);
            prevBoard_ = g.stage->toLocal(ptr.pos);
            Block* piece = g.stage->pieceAt(ptr.pos);
            if (piece) {
                const auto& b = piece->getCfgBlock();
                Vec2 e = piece->extent();
                run.select(piece, {b.x, b.x + int(e.x) - 1, b.y, b.y + int(e.y) - 1});
            } else {
                run.release();
                // A press beside the pieces may collect a buff prop; it is not kept across frames.
                if (Prop* prop = g.stage->propAt(ptr.pos); prop && prop->type) g.props().takeBuffProp(prop);
            }
        }
    }
    if (ptr.up && run.selected()) {
        Block* piece = run.selected();
        const int cells = piece->handMoveEnd();
        run.moveMade(cells);
        if (cells != 0) {
            const auto& b = piece->getCfgBlock();
            Vec2 e = piece->extent();
            g.props().propTigger(b.x, b.x + int(e.x) - 1, b.y, b.y + int(e.y) - 1);
            g.stage->recordState();
            SoundMgr::ins->play(Config::ins->audios.btnMove, 1.f);
        }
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
        if (Progress::ins->endPlayTutorial()) UIMgr::ins->showGuide(-1);
    }
}

}  // namespace tarvo
