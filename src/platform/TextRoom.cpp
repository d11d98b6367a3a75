#include "platform/TextRoom.h"

#include "platform/Screen.h"
#include "platform/Widgets.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr float kRoomMargin = 0.05f;  // a grown text keeps this far from its container's edges
constexpr int kFitSteps = 6;          // halvings between the laid-out and the full grown size
constexpr float kHidden = 0.03f;      // nodes fainter than this are not seen
// A grown text keeps this far from a widget beside it (glyphs drawn at whole pixels reach a
// little past their measured width), or as far as it was laid out when that was closer.
constexpr float kClearance = 0.08f;

struct Span {
    Vec2 lo, hi;
};
Span spanOf(Rect r) { return {r.center - r.size * 0.5f, r.center + r.size * 0.5f}; }
Rect rectOf(Vec2 lo, Vec2 hi) { return {(lo + hi) * 0.5f, hi - lo}; }

// The axis-aligned box around r carried by t.
Rect carried(const Affine& t, Rect r) {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
        const Vec2 p = t.apply(r.center + Vec2{corner.x * r.size.x, corner.y * r.size.y});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return rectOf(lo, hi);
}

bool within(Rect inner, Rect outer) {
    const Span i = spanOf(inner), o = spanOf(outer);
    return i.lo.x >= o.lo.x && i.lo.y >= o.lo.y && i.hi.x <= o.hi.x && i.hi.y <= o.hi.y;
}

// How far two boxes reach into each other across and up (negative: the gap between them).
Vec2 depth(Rect a, Rect b) {
    const Span p = spanOf(a), q = spanOf(b);
    return {std::min(p.hi.x, q.hi.x) - std::max(p.lo.x, q.lo.x), std::min(p.hi.y, q.hi.y) - std::max(p.lo.y, q.lo.y)};
}

constexpr float kSlack = 1e-4f;  // boxes that merely touch do not overlap

bool overlap(Rect a, Rect b) {
    const Vec2 d = depth(a, b);
    return d.x > kSlack && d.y > kSlack;
}

// A widget's box grown by the clearance a text beside it keeps, as far as the text's box allows.
Rect withClearance(Rect widget, Rect text) {
    const Vec2 d = depth(widget, text);
    const float c = std::min(kClearance, std::max(-d.x, -d.y));
    return {widget.center, widget.size + Vec2{2 * c, 2 * c}};
}

// Another text's box grown toward `own` by half the gap between them: the half it may grow into.
Rect halfGapTowards(Rect other, Rect own) {
    Span o = spanOf(other);
    const Span m = spanOf(own);
    if (o.lo.x >= m.hi.x) o.lo.x -= (o.lo.x - m.hi.x) / 2;
    if (o.hi.x <= m.lo.x) o.hi.x += (m.lo.x - o.hi.x) / 2;
    if (o.lo.y >= m.hi.y) o.lo.y -= (o.lo.y - m.hi.y) / 2;
    if (o.hi.y <= m.lo.y) o.hi.y += (m.lo.y - o.hi.y) / 2;
    return rectOf(o.lo, o.hi);
}

// The screen a node belongs to (else the node right under the root): what its text may not grow
// into lies there; the screens beneath a pop-up are not its neighbours.
const Node* screenOf(const Node& node) {
    const Node* n = &node;
    while (n->parent() && n->parent()->parent() && !dynamic_cast<const Screen*>(n)) n = n->parent();
    return n->parent() ? n : nullptr;
}

const Node* holderOf(const Node& node) {
    const Node* h = node.parent();
    while (h && !dynamic_cast<const Panel*>(h) && !dynamic_cast<const Button*>(h)) h = h->parent();
    return h;
}
}  // namespace

TextRoom::TextRoom(const Node& node, Canvas& canvas, Rect laidOut) {
    const Affine toSelf = node.worldTransform().inverse();
    const Node* holder = holderOf(node);
    Rect room = holder ? carried(toSelf * holder->worldTransform(), holder->bounds()) : carried(toSelf, canvas.textView());
    room.size = {std::max(0.f, room.size.x - 2 * kRoomMargin), std::max(0.f, room.size.y - 2 * kRoomMargin)};
    inside_.push_back(room);
    if (const Node* scope = screenOf(node))
        for (const auto& c : scope->children()) collect(*c, node, toSelf, canvas, laidOut);
}

void TextRoom::collect(const Node& n, const Node& self, const Affine& toSelf, Canvas& canvas, Rect laidOut) {
    if (&n == &self || n.removed() || !n.visibleSelf() || n.opacity() < kHidden) return;
    const Affine toHere = toSelf * n.worldTransform();
    auto* label = dynamic_cast<const Label*>(&n);
    const Rect own = label ? label->textBox(canvas, label->fontSize) : n.bounds();
    bool clear = false;
    if (own.size.x > 0 && own.size.y > 0 && !(label && label->text.empty())) {
        const Rect box = carried(toHere, own);
        clear = !overlap(laidOut, box);
        if (within(laidOut, box)) {
            inside_.push_back(box);
        } else if (clear) {
            outside_.push_back(label ? halfGapTowards(box, laidOut) : withClearance(box, laidOut));
        } else {
            partial_.push_back({box, depth(laidOut, box)});
        }
    }
    if (clear && dynamic_cast<const Button*>(&n)) return;  // what it holds stays on it
    for (const auto& c : n.children()) collect(*c, self, toSelf, canvas, laidOut);
}

void TextRoom::forEachOnScreen(const Node& node, const std::function<void(const Node&)>& f) {
    const Node* screen = screenOf(node);
    if (!screen) return;
    std::vector<const Node*> todo{screen};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        f(*n);
        for (const auto& c : n->children()) todo.push_back(c.get());
    }
}

bool TextRoom::fits(Rect box) const {
    auto deeper = [&](const Partial& p) {
        const Vec2 d = depth(box, p.box);
        return d.x > kSlack && d.y > kSlack && (d.x > p.depth.x + kSlack || d.y > p.depth.y + kSlack);
    };
    return std::all_of(inside_.begin(), inside_.end(), [&](Rect r) { return within(box, r); }) &&
           std::none_of(outside_.begin(), outside_.end(), [&](Rect r) { return overlap(box, r); }) &&
           std::none_of(partial_.begin(), partial_.end(), deeper);
}

float TextRoom::grow(const Canvas& canvas, float base, const std::function<bool(float)>& fits) {
    const float scale = canvas.textScale();
    if (scale <= 1.f) return base;
    float best = base, top = base * scale;
    if (fits(top)) return top;
    for (int i = 0; i < kFitSteps; ++i) {
        const float mid = (best + top) / 2;
        (fits(mid) ? best : top) = mid;
    }
    return best;
}

}  // namespace tarvo
