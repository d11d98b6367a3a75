#include "platform/FocusRing.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvo {

namespace {
// Controls whose centres lie this close in height read as one row.
constexpr float kRowTolerance = 0.3f;
// An arrow prefers the control straight ahead: sideways distance weighs this much more.
constexpr float kAsideWeight = 3.0f;
constexpr float kRingGap = 0.07f;
constexpr float kRingWidth = 0.09f;
constexpr float kRingRadius = 0.22f;

Vec2 centreOf(const Node& n) { return n.toWorld({0, 0}); }

void collect(const Node& n, std::vector<Node*>& out) {
    for (const auto& c : n.children()) {
        if (!c->visibleSelf() || c->removed()) continue;
        if (c->takesFocus()) out.push_back(c.get());
        collect(*c, out);
    }
}
}  // namespace

FocusRing::FocusRing() : Node("focusRing") {}

std::vector<Node*> FocusRing::controls(const Node& scope) {
    std::vector<Node*> all;
    if (!scope.active()) return all;
    collect(scope, all);
    // Top to bottom, then each row from the left.
    std::stable_sort(all.begin(), all.end(), [](Node* a, Node* b) { return centreOf(*a).y > centreOf(*b).y; });
    for (auto row = all.begin(); row != all.end();) {
        float top = centreOf(**row).y;
        auto end = std::find_if(row, all.end(), [top](Node* n) { return top - centreOf(*n).y > kRowTolerance; });
        std::stable_sort(row, end, [](Node* a, Node* b) { return centreOf(*a).x < centreOf(*b).x; });
        row = end;
    }
    return all;
}

Node* FocusRing::focused() const {
    Node* n = focused_.get();
    return n && n->active() && n->takesFocus() ? n : nullptr;
}

void FocusRing::forget() {
    focused_ = Node::Ref();
    showing_ = false;
}

void FocusRing::moveTo(Node* control) {
    if (control) focused_ = Node::Ref(control);
    showing_ = true;
    bringToFront();
}

void FocusRing::step(Node& scope, int by) {
    auto list = controls(scope);
    if (list.empty()) return;
    auto at = std::find(list.begin(), list.end(), focused());
    if (at == list.end()) {  // nothing focused yet: Tab starts at the first, Shift+Tab at the last
        moveTo(by > 0 ? list.front() : list.back());
        return;
    }
    // The first key only shows where the focus is kept.
    if (!showing_) return moveTo(*at);
    int n = int(list.size());
    moveTo(list[size_t(((at - list.begin()) + by + n) % n)]);
}

void FocusRing::go(Node& scope, Way way) {
    Node* from = focused();
    if (!from || !showing_) return step(scope, +1);
    Vec2 here = centreOf(*from);
    Node* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (Node* c : controls(scope)) {
        Vec2 d = centreOf(*c) - here;
        float ahead = way == Way::Right ? d.x : way == Way::Left ? -d.x : way == Way::Up ? d.y : -d.y;
        float aside = way == Way::Left || way == Way::Right ? std::fabs(d.y) : std::fabs(d.x);
        if (c == from || ahead <= 0.01f || aside >= ahead) continue;  // within 45 degrees of the arrow
        float cost = ahead + kAsideWeight * aside;
        if (cost < bestCost) bestCost = cost, best = c;
    }
    if (best) moveTo(best);
}

bool FocusRing::press(const InputEvent& e) {
    if (!(e.isKey("Return") || e.isKey("Keypad Enter") || e.isKey("Space"))) return false;
    Node* n = showing() ? focused() : nullptr;
    if (!n) return false;
    n->keyPress();
    return true;
}

bool FocusRing::navigates(const InputEvent& e) {
    for (const char* k : {"Tab", "Left", "Right", "Up", "Down"})
        if (e.isKey(k)) return true;
    return e.isKey("Tab", kModShift);
}

bool FocusRing::move(Node& scope, const InputEvent& e) {
    if (!navigates(e) || controls(scope).empty()) return false;
    if (e.isKey("Tab")) step(scope, +1);
    else if (e.isKey("Tab", kModShift)) step(scope, -1);
    else if (e.isKey("Left")) go(scope, Way::Left);
    else if (e.isKey("Right")) go(scope, Way::Right);
    else if (e.isKey("Up")) go(scope, Way::Up);
    else if (e.isKey("Down")) go(scope, Way::Down);
    else return false;
    return true;
}

void FocusRing::update(double) {
    if (Engine::ins && Engine::ins->pointer().down) showing_ = false;
}

void FocusRing::draw(Canvas& canvas) const {
    Node* n = showing() ? focused() : nullptr;
    if (!n) return;
    // Around the control's own box, in its own frame: a dark edge outside a butter ring reads
    // on light cards and dark wood alike.
    canvas.setTransform(n->worldTransform());
    Vec2 size = n->size() + Vec2{2 * kRingGap, 2 * kRingGap};
    canvas.strokeRoundRect({{0, 0}, size + Vec2{kRingWidth, kRingWidth}}, kRingRadius + kRingWidth / 2, kRingWidth / 2,
                           Theme::ink);
    canvas.strokeRoundRect({{0, 0}, size}, kRingRadius, kRingWidth, Theme::butter);
}

}  // namespace tarvo
