#include "play/KeyPlay.h"

#include "platform/Input.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "progress/Progress.h"
#include "puzzle/LayoutOpt.h"
#include "flow/UIMgr.h"

#include <cmath>

namespace tarvo {

bool KeyPlay::onKey(const InputEvent& e) {
    HrdBlockGame& g = g_;
    HrdBlockStage* stage = g.stage;
    if (!g.isActive() || !stage || stage->gameFinished || stage->blocks.empty()) return false;
    const int n = int(stage->blocks.size());
    int want = -2;  // a piece to choose, -2 for none
    Vec2 dir;
    if (e.isKey("Tab") || e.isKey("Tab", kModShift)) {
        const int step = e.mods == kModShift ? -1 : 1;
        const int now = g.run().chosen();
        // With 5 pieces, Tab from piece 4 gives (4 + 1 + 5) % 5 = 0; adding n makes Shift+Tab from
        // piece 0 give 4 instead of -1. Without a valid choice Tab begins at the first piece and
        // Shift+Tab at the last.
        want = now < 0 || now >= n ? (step > 0 ? 0 : n - 1) : (now + step + n) % n;
    } else if (e.mods == kModNone && e.text.size() == 1 && e.text[0] >= '1' && e.text[0] <= '9') {
        want = e.text[0] - '1';
        if (want >= n) return true;  // no such piece on this board
    } else if (e.isKey("Left")) {
        dir = {-1, 0};
    } else if (e.isKey("Right")) {
        dir = {1, 0};
    } else if (e.isKey("Up")) {
        dir = {0, 1};
    } else if (e.isKey("Down")) {
        dir = {0, -1};
    } else {
        return false;
    }
    // The board holds still while an animation holds the input or the pointer holds a piece.
    if (g.run().animating() || g.run().selected()) return true;
    if (want != -2) {
        choose(want);
        return true;
    }
    if (g.run().chosen() < 0 || g.run().chosen() >= n) choose(0);  // the dish's tray first
    slide(dir);
    return true;
}

void KeyPlay::choose(int i) {
    if (i != g_.run().chosen()) g_.moves().end();
    g_.run().setChosen(i);
}

void KeyPlay::slide(Vec2 dir) {
    HrdBlockGame& g = g_;
    HrdBlockStage& stage = *g.stage;
    Block& piece = *stage.blocks[size_t(g.run().chosen())];
    const auto& b = piece.getCfgBlock();
    const bool vertical = BlockLogic::isVertical(b.blockType);
    if (!vertical && !BlockLogic::isHorizontal(b.blockType)) return;
    // The screen direction taken through the board as it is drawn now (turned or not).
    const Vec2 at = stage.toWorld({0, 0});
    const Vec2 d = stage.toLocal(at + dir) - stage.toLocal(at);
    const float along = vertical ? d.y : d.x, across = vertical ? d.x : d.y;
    if (std::fabs(along) <= std::fabs(across)) return;  // across the piece's axis
    const int cell = along > 0 ? 1 : -1;
    const auto& L = *piece.logic->currentLayout;
    if (!LayoutOpt::isCanMoveBlock(L.width, L.height, L.signs, b, cell)) return;
    auto moved = LayoutOpt::moveBlock(L.width, L.height, L.signs, b, cell);
    if (!moved) return;

    g.moves().keyPress(piece);
    piece.move(moved->x, moved->y, 0.1f);
    g.moves().keySlid(cell);
    if (ctx_.progress.endPlayTutorial()) ctx_.ui.showGuide(-1);
}

}  // namespace tarvo
