#pragma once
// The props and debuffs of a level run, on the game controller's board and HUD. Buff props lie
// on the board and are collected with a tap; debuffs are set off when a moved block comes to
// cover them (pepper turns the board around, chili doubles the cost of a move until sugar clears
// it). The four power-ups are used from the play screen's buttons; one that is out of stock
// opens the shop and holds the countdown.

#include "platform/Geometry.h"
#include "play/Footprint.h"

#include "play/PlayContext.h"

namespace tarvo {

class HrdBlockGame;
class Prop;

class PlayProps {
public:
    PlayProps(HrdBlockGame& game, const PlayContext& ctx) : g_(game), ctx_(ctx) {}

    void takeBuffProp(Prop* prop);
    // A block moved from the cells `from` to rest on `to`: the debuffs under `to` and not under
    // `from` go off (a cell it only passed over lies under neither).
    void propTigger(Footprint from, Footprint to);
    void debuffTigger(int item, Vec2 worldPos);
    void pepper(Vec2 worldPos);
    void chili(Vec2 worldPos);
    void sugar();
    void salt();
    void water();
    void ice();
    void clearDebuff();
    void clearBuff();

private:
    // True (and the shop opened, the countdown held) when the player has none of `item`.
    bool outOfStock(int item);
    HrdBlockGame& g_;
    PlayContext ctx_;
};

}  // namespace tarvo
