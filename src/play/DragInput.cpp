#include "play/DragInput.h"

#include "platform/Engine.h"
#include "platform/SoundMgr.h"
#include "screens/flow/UIMgr.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/Prop.h"
#include "progress/Config.h"
#include "progress/Progress.h"

namespace tarvo {

void DragInput::step() {
    HrdBlockGame& g = g_;
    if (!g.isActive() || !g.stage || g.stage->gameFinished || g.aniing) {
        g.mouseSelectBlock = nullptr;
        return;
    }
    const PointerState& ptr = Engine::ins->pointer();
    if (ptr.down) {
        // Presses that land on a widget or a pop-up are theirs, not the board's.
        Node* over = Engine::ins->root().hit(ptr.pos);
        if (!over) {
            g.preMousePos = ptr.pos;
            prevBoard_ = g.stage->toLocal(ptr.pos);
            g.mouseSelectBlock = g.stage->pieceAt(ptr.pos);
            g.mouseClickProp = g.mouseSelectBlock ? nullptr : g.stage->propAt(ptr.pos);
            if (g.mouseSelectBlock) {
                const auto& b = g.mouseSelectBlock->getCfgBlock();
                Vec2 e = g.mouseSelectBlock->extent();
                g.old_minx = b.x;
                g.old_maxx = b.x + int(e.x) - 1;
                g.old_miny = b.y;
                g.old_maxy = b.y + int(e.y) - 1;
            }
            if (g.mouseClickProp && g.mouseClickProp->type) g.props().takeBuffProp(g.mouseClickProp);
            g.mouseClickProp = nullptr;  // taken or not, it is not kept across frames
        }
    }
    if (ptr.up && g.mouseSelectBlock) {
        Block* piece = g.mouseSelectBlock;
        int before = PlayerData::mission ? PlayerData::mission->curStep : 0;
        piece->handMoveEnd(g.double_step);
        int after = PlayerData::mission ? PlayerData::mission->curStep : 0;
        if (after != before) {
            const auto& b = piece->getCfgBlock();
            Vec2 e = piece->extent();
            g.props().propTigger(b.x, b.x + int(e.x) - 1, b.y, b.y + int(e.y) - 1);
            g.stage->recordState();
            SoundMgr::ins->play(Config::ins->audios.btnMove, 1.f);
        }
        g.mouseSelectBlock = nullptr;
    }
    if (g.mouseSelectBlock && ptr.held) {
        // In board cells, each pointer position taken through the board as it was drawn when the
        // pointer got there: the piece stays under the finger while the view turns.
        Vec2 board = g.stage->toLocal(ptr.pos);
        Vec2 delta = board - prevBoard_;
        g.preMousePos = ptr.pos;
        prevBoard_ = board;
        if (delta.x * delta.x + delta.y * delta.y > 0) g.mouseSelectBlock->handMove(delta, 1);
        if (Progress::ins->endPlayTutorial()) UIMgr::ins->showGuide(-1);
    }
}

}  // namespace tarvo
