#include "cooking/ScrollScale.h"

#include "cooking/UICountryGroup.h"
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

ScrollScale::ScrollScale(Vec2 size, const Engine& engine, int startTarget)
    : Node("carousel"), targetDis(startTarget), engine_(engine) {
    setSize(size);
    // The cards beside the front one stand far enough out that their names clear it.
    posScales = {{{-500, 0}, 0}, {{-410, 0}, 0.5f}, {{-275, 0}, 0.8f}, {{0, 0}, 1},
                 {{275, 0}, 0.8f}, {{410, 0}, 0.5f}, {{500, 0}, 0}};
    wrapnum = int(posScales.size()) - 1;
}

namespace {
constexpr int kSlots = 6;      // the places a card can rest in, the front one among them
constexpr int kFrontSlot = 3;  // the slot of scale 1 in the middle
}  // namespace

int ScrollScale::nearestInt(float v) { return int(std::nearbyint(v)); }

int ScrollScale::cardsFor(int kinds) { return kinds <= 0 ? 0 : kinds * ((kSlots + kinds - 1) / kinds); }

int ScrollScale::frontItem(int target) const {
    int wrap = std::max(wrapnum, 1);
    int card = ((kFrontSlot - target) % wrap + wrap) % wrap;
    return kinds > 0 ? card % kinds : 0;
}

void ScrollScale::setDeltaMove(int dis) {
    targetDis = nearestInt(distance) + dis;
    needAdjest = true;
}

void ScrollScale::update(double dt) {
    const auto& p = engine_.pointer();
    step(dt, p.down, p.held, p.pos, engine_.view().pixelsPerUnit());
}

void ScrollScale::step(double dt, bool down, bool held, Vec2 pointerWorld, float pixelsPerUnit) {
    Vec2 local = toLocal(pointerWorld);
    if (down && bounds().contains(local)) {
        preMousePosition = pointerWorld;
        needAdjest = true;
    }
    if (!needAdjest) return;
    if (held) {
        float dx = (pointerWorld.x - preMousePosition.x) * pixelsPerUnit;
        preMousePosition = pointerWorld;
        distance += dx / 100.f;
        targetDis = nearestInt(distance);
    } else {
        if (std::fabs(distance - float(targetDis)) < 0.1f) {
            distance = float(targetDis);
            needAdjest = false;
            if (group) group->onBtnClickSwitchCountry(frontItem(targetDis));
        } else {
            float stepLen = 4.f * float(dt);
            if (distance < float(targetDis))
                distance = std::min(float(targetDis), distance + stepLen);
            else
                distance = std::max(float(targetDis), distance - stepLen);
        }
    }
    updateShow();
}

void ScrollScale::updateShow() {
    int slots = int(posScales.size());
    wrapnum = std::max(slots - 1, int(objs.size()));
    for (size_t i = 0; i < objs.size(); ++i) {
        float d = distance;
        while (d < 0) d += float(wrapnum);
        d += float(i);
        float whole = std::floor(d);
        float frac = d - whole;
        d = float(int(whole) % wrapnum) + frac;
        PosScale ps;
        if (d < 0) {
            ps = posScales.front();
        } else if (d >= float(slots - 1)) {
            ps = posScales.back();
        } else {
            int k = int(std::floor(d));
            float w = d - float(k);
            const auto& a = posScales[k];
            const auto& b = posScales[k + 1];
            ps.pos = a.pos + (b.pos - a.pos) * w;
            ps.scale = a.scale + (b.scale - a.scale) * w;
        }
        objs[i]->setPosition(ps.pos * kUnit);
        objs[i]->setScale(ps.scale);
        // Cards at the edges peek out behind their neighbours and the arrows: their names would be
        // cut, so a name shows only from the front card's neighbours inward (fading in between).
        if (Node* name = objs[i]->find("plate/name")) {
            float o = std::clamp((ps.scale - kEdgeScale) / (kNearScale - kEdgeScale), 0.f, 1.f);
            name->setOpacity(o);
        }
    }
    // The larger a card, the nearer the front.
    std::vector<Node*> order = objs;
    std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) { return a->scale().x < b->scale().x; });
    for (Node* n : order) n->bringToFront();
}

}  // namespace tarvo
