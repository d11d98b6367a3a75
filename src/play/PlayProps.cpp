/*
 * Carries out the props: board debuffs go off from propTigger, while the power-ups check the
 * stock, start an animation under one of the game's content nodes and report the use to Progress.
 * The effect lands at once or in the animation's callback when its wait is over. Animation
 * callbacks that touch the game test a Node::Ref first, since the game may be gone by then.
 */
#include "play/PlayProps.h"

#include "flow/UIMgr.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/PlayArt.h"
#include "play/PlayScreens.h"
#include "play/Countdown.h"
#include "play/Prop.h"
#include "progress/Progress.h"

#include <cmath>

namespace tarvo {

void PlayProps::takeBuffProp(Prop* prop) {
    if (!prop || !prop->type || !g_.stage) return;
    g_.stage->effectDisplay(true, prop->item, prop->toWorld({0.5f, 0.5f}));
    ctx_.progress.collectProp(prop->item);
    prop->remove();
}

void PlayProps::propTigger(Footprint from, Footprint to) {
    if (!g_.stage) return;
    for (Prop* p : g_.stage->liveProps()) {
        // Rounding, not truncation, finds the cell: a prop at x = 2.9999 lies in column 3, where a
        // plain cast would give 2.
        int x = int(std::nearbyint(p->position().x));
        int y = int(std::nearbyint(p->position().y));
        if (to.contains(x, y) && !from.contains(x, y) && !p->type) {
            debuffTigger(p->item, p->toWorld({0.5f, 0.5f}));
            p->remove();
        }
    }
}

void PlayProps::debuffTigger(int item, Vec2 worldPos) {
    if (item == 1)
        chili(worldPos);
    else if (item == 0)
        pepper(worldPos);
}

void PlayProps::pepper(Vec2 worldPos) {
    auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Pepper, "pepper");
    ani->setWaitTime(2.5);
    if (g_.stage) ani->setStage(g_.stage->countryStage());
    HrdBlockGame* g = &g_;
    Node::Ref self(g);
    // The burst waits for the end of the 2.5 second animation, while the board turn and the run's
    // pepper state below take effect at once.
    ani->setCb([g, self, worldPos] {
        if (self.get() && g->stage) g->stage->effectDisplay(false, 0, worldPos);
    });
    g_.gameContent->add(std::move(ani));
    if (g_.stage) g_.stage->stageRotate();
    g_.run().pepper();
}

void PlayProps::chili(Vec2 worldPos) {
    g_.chiliMarker->show();
    if (g_.stage) g_.stage->effectDisplay(false, 1, worldPos);
    g_.run().chili();
}

// The range check comes first, so an unknown item counts as out of stock without opening the shop.
// Otherwise the shop learns that it was opened from a level before it is pushed, and the countdown
// is held.
bool PlayProps::outOfStock(int item) {
    auto* d = PlayerData::data;
    if (item < 0 || size_t(item) >= d->props.size()) return true;
    if (ctx_.progress.propCount(item) > 0) return false;
    if (auto* shop = ctx_.ui.get<PlayShop>()) shop->setGaming();
    ctx_.ui.pushUi(ctx_.ui.uiShop, true);
    g_.gaming = false;
    return true;
}

void PlayProps::sugar() {
    if (outOfStock(PlayerData::kSugar)) return;
    HrdBlockGame* g = &g_;
    Node::Ref self(g);
    // The choice falls at the tap: with a debuff the sugar clears it after 3.2 seconds and gives
    // no steps; without one, sugarSteps runs when the animation calls back.
    if (g_.run().hasDebuff()) {
        auto ani = std::make_unique<PlayAni>(PlayAni::Kind::SugarClear, "sugar0");
        ani->setWaitTime(3.2);
        ani->setCb([g, self] {
            if (self.get()) g->props().clearDebuff();
        });
        g_.sugarContent->add(std::move(ani));
    } else {
        auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Sugar, "sugar1");
        ani->setCb([g, self] {
            if (self.get()) g->run().sugarSteps();
        });
        g_.gameContent->add(std::move(ani));
    }
    ctx_.progress.useProp(PlayerData::kSugar);
}

void PlayProps::salt() {
    if (outOfStock(PlayerData::kSalt)) return;
    g_.run().setAnimating(true);
    ctx_.ui.showOverlay(ctx_.ui.uiNone, true);
    HrdBlockGame* g = &g_;
    auto step = [g] { g->autoFinish(); };
    g_.startRoutine(g_.afterSeconds(0, step));
    // The animating flag and the uiNone overlay go up together and must come down together, here
    // after a fixed 0.7 seconds.
    auto canOp = [g, &ui = ctx_.ui] {
        g->run().setAnimating(false);
        ui.showOverlay(ui.uiNone, false);
    };
    g_.startRoutine(g_.afterSeconds(0.7, canOp));
    g_.gameContent->make<PlayAni>(PlayAni::Kind::Salt, "salt");
    ctx_.progress.useProp(PlayerData::kSalt);
}

void PlayProps::water() {
    if (outOfStock(PlayerData::kWater)) return;
    auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Water, "water0");
    ani->setWaitTime(1.4);
    HrdBlockGame* g = &g_;
    Node::Ref self(g);
    ani->setCb([g, self] {
        if (!self.get()) return;
        auto splash = std::make_unique<PlayAni>(PlayAni::Kind::WaterSplash, "water1");
        splash->setWaitTime(1.2);
        splash->setCb([] {});
        // Over the time bar (the layout's own place for the splash).
        splash->setPosition(g->progress->position());
        g->waterContent[1]->add(std::move(splash));
        // The bar's value is read when the pour ends, not at the tap, so time lost during those
        // 1.4 seconds is counted before the water is applied.
        g->progress->setValue(Countdown::afterWater(g->progress->value()));
    });
    g_.waterContent[0]->add(std::move(ani));
    ctx_.progress.useProp(PlayerData::kWater);
}

void PlayProps::ice() {
    if (outOfStock(PlayerData::kIce)) return;
    auto ani = std::make_unique<PlayAni>(PlayAni::Kind::Ice, "ice");
    ani->setWaitTime(22);
    ani->setCb([] {});
    // The kept ref lets clearBuff take the ice away before its 22 seconds are over. The countdown
    // gets a wait of 20, two seconds less than the picture.
    g_.iceAni = Node::Ref(&g_.gameContent->add(std::move(ani)));
    g_.gaming = false;
    g_.continueTiming(20);
    ctx_.progress.useProp(PlayerData::kIce);
}

void PlayProps::clearDebuff() {
    g_.chiliMarker->hide();
    g_.run().clearDebuffs();
    g_.setTurned(false);
}

void PlayProps::clearBuff() {
    clearDebuff();
    // The ref gives null when no ice was used or its animation has already removed itself.
    if (Node* n = g_.iceAni.get()) n->remove();
    g_.iceAni = Node::Ref();
}

}  // namespace tarvo
