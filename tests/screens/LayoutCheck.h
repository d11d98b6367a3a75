#pragma once
// The layout check: draws the current frame on a canvas that records every text and emoji with
// the node that drew it, measured by the game's own text renderer (the backend's canvas), and
// reports what a player would see as broken:
//   - a visible text that runs outside the panel or button it sits on (the nearest Panel or
//     Button among the label's ancestors; a button's own caption and icon against the button;
//     the view when there is neither);
//   - two visible texts that overlap;
//   - a picture (an Image) over a text of the same panel or button, unless it is the text's
//     background (drawn first and holding the whole text);
//   - a panel, button or picture drawn after a text and over it.
// Only what lies in front counts: the topmost pop-up that takes input and whatever is drawn after
// it (toasts, overlays, the exit notice), or everything when no such pop-up shows. A toast is
// checked on its own: it may float over the screens beneath.
//
//   auto faults = layoutFaults(*game);           // one line per fault, empty when all fits
//   EXPECT_TRUE(faults.empty()) << join(faults);
//
// Call it after a few frames, when the screen's onShow and update have set its texts.
// hintFaults(game) checks the tutorial hints shown against everything visible beneath them.

#include "game/Game.h"
#include "platform/Backend.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "flow/UIMgr.h"
#include "platform/Widgets.h"
#include "screens/GuideHint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::test {

struct Box {
    float x0, y0, x1, y1;
    bool inside(const Box& o, float tol) const {
        return x0 >= o.x0 - tol && x1 <= o.x1 + tol && y0 >= o.y0 - tol && y1 <= o.y1 + tol;
    }
    bool overlaps(const Box& o, float tol) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > tol && std::min(y1, o.y1) - std::max(y0, o.y0) > tol;
    }
};

inline Box worldBox(const Affine& t, Rect r) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
        Vec2 p = t.apply(r.center + Vec2{c.x * r.size.x, c.y * r.size.y});
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

class RecordingCanvas final : public Canvas {
public:
    struct Item {
        const Node* node;
        std::string text;  // empty for an emoji
        Box box;
        size_t order;
    };
    explicit RecordingCanvas(Canvas& measure) : measure_(measure) {}

    void fillPolygon(const std::vector<Vec2>&, Color) override { mark(); }
    void fillRectGradient(Rect, Color, Color) override { mark(); }
    void text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) override {
        size_t o = mark();
        if (utf8.empty() || faded(color).a < 8) return;
        float w = measure_.textWidth(utf8, size, bold);
        float cx = align == Align::Left ? pos.x + w / 2 : align == Align::Right ? pos.x - w / 2 : pos.x;
        // The em box: the glyphs of a line stand within the font size around the anchor's middle.
        items.push_back({node(), std::string(utf8), worldBox(transform_, {{cx, pos.y}, {w, size}}), o});
    }
    float textWidth(std::string_view utf8, float size, bool bold) override {
        return measure_.textWidth(utf8, size, bold);
    }
    void emoji(std::string_view, Vec2 center, float size) override {
        size_t o = mark();
        if (opacity_ < 0.03f) return;
        items.push_back({node(), {}, worldBox(transform_, {center, {size, size}}), o});
    }
    void clear(Color) override {}

    std::vector<Item> items;
    std::map<const Node*, size_t> firstOrder;

private:
    const Node* node() const { return static_cast<const Node*>(source_); }
    size_t mark() {
        firstOrder.emplace(node(), count_);
        return count_++;
    }
    Canvas& measure_;
    size_t count_ = 0;
};

inline bool isUnder(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

inline std::vector<std::string> layoutFaults(Game& game, float tolerance = 0.03f) {
    Engine& engine = game.engine();
    RecordingCanvas rec(engine.backend().beginDraw());
    engine.draw(rec);
    UIMgr& ui = game.ui();

    // Where the front begins: the first thing drawn by the topmost pop-up that takes input.
    size_t front = 0;
    for (auto it = ui.uiStack.rbegin(); it != ui.uiStack.rend(); ++it) {
        Screen* s = *it;
        if (!s || !s->active() || !s->blocksInput()) continue;
        size_t first = SIZE_MAX;
        for (auto& [n, o] : rec.firstOrder)
            if (isUnder(n, s)) first = std::min(first, o);
        if (first != SIZE_MAX) front = first;
        break;
    }
    const Vec2 view{engine.view().worldWidth(), engine.view().worldHeight()};
    const Box viewBox{-view.x / 2, -view.y / 2, view.x / 2, view.y / 2};
    auto name = [&](const Node* n) { return n ? n->pathFrom(&ui) : std::string("?"); };
    auto describe = [&](const RecordingCanvas::Item& i) {
        std::ostringstream s;
        s.precision(3);
        s << name(i.node) << " " << (i.text.empty() ? std::string("(icon)") : "\"" + i.text + "\"") << " [" << i.box.x0
          << ", " << i.box.y0 << " .. " << i.box.x1 << ", " << i.box.y1 << "]";
        return s.str();
    };

    std::vector<const RecordingCanvas::Item*> shown;
    for (const auto& i : rec.items)
        if (i.order >= front && i.node) shown.push_back(&i);

    // A toast (a pop-up that takes no input, like the message) floats over the rest by design.
    auto onToast = [&ui](const Node* n) {
        for (; n; n = n->parent()) {
            if (n == &ui.guideLayer()) return true;  // tutorial hints point at what lies beneath
            if (n->name() == "aniQueue" && !n->parent()->parent()) return true;  // reward presentations
            auto* s = dynamic_cast<const Screen*>(n);
            if (s && s->kind() == Screen::Kind::Popup && !s->blocksInput()) return true;
        }
        return false;
    };
    // The panels and buttons a node sits on, nearest first.
    auto holders = [](const Node* n) {
        std::vector<const Node*> out;
        for (const Node* p = n->parent(); p; p = p->parent())
            if (dynamic_cast<const Panel*>(p) || dynamic_cast<const Button*>(p)) out.push_back(p);
        return out;
    };
    std::vector<std::string> faults;
    for (const auto* i : shown) {
        // A button holds its own caption and icon; a label sits on every panel or button beneath it.
        bool button = dynamic_cast<const Button*>(i->node) != nullptr;
        if (!button && i->text.empty()) continue;  // pictures of images: see below
        std::vector<const Node*> rooms = holders(i->node);
        if (button) rooms.insert(rooms.begin(), i->node);
        bool fits = true;
        for (const Node* h : rooms) {
            if (i->box.inside(worldBox(h->worldTransform(), h->bounds()), tolerance)) continue;
            faults.push_back(describe(*i) + " runs outside " + name(h));
            fits = false;
            break;
        }
        if (fits && rooms.empty() && !i->box.inside(viewBox, tolerance))
            faults.push_back(describe(*i) + " runs outside the view");
    }
    // Pictures (images with a picture) over a text on the same panel or button.
    std::vector<const Image*> images;
    std::vector<const Node*> shapes;  // panels, buttons and images in front
    std::vector<const Node*> todo{&engine.root()};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (!n->visibleSelf() || n->removed() || n->opacity() < 0.03f) continue;
        if (auto* im = dynamic_cast<const Image*>(n); im && !im->picture.empty()) {
            auto f = rec.firstOrder.find(n);
            if (f != rec.firstOrder.end() && f->second >= front) images.push_back(im);
        }
        if (dynamic_cast<const Button*>(n) || dynamic_cast<const Panel*>(n) || dynamic_cast<const Image*>(n)) {
            auto f = rec.firstOrder.find(n);
            if (f != rec.firstOrder.end() && f->second >= front) shapes.push_back(n);
        }
        for (const auto& c : n->children()) todo.push_back(c.get());
    }
    for (const Image* im : images) {
        auto h = holders(im);
        Box box = worldBox(im->worldTransform(), im->bounds());
        for (const auto* t : shown) {
            if (t->text.empty() || isUnder(t->node, im)) continue;
            auto th = holders(t->node);
            const Node* own = dynamic_cast<const Button*>(t->node) ? t->node : th.empty() ? nullptr : th.front();
            if (h.empty() || own != h.front() || !box.overlaps(t->box, tolerance)) continue;
            // A picture drawn first that holds the whole text is its background (a badge, a tile).
            if (rec.firstOrder.at(im) < t->order && t->box.inside(box, 0)) continue;
            faults.push_back("picture " + name(im) + " covers " + describe(*t));
        }
    }
    // A panel, button or picture drawn after a text, over it (a text under it is its own).
    for (const Node* x : shapes) {
        Box box = worldBox(x->worldTransform(), x->bounds());
        size_t order = rec.firstOrder.at(x);
        for (const auto* t : shown) {
            if (t->text.empty() || order < t->order || isUnder(t->node, x) || isUnder(x, t->node)) continue;
            if (onToast(x) != onToast(t->node)) continue;
            if (dynamic_cast<const Image*>(x) && !holders(x).empty() && !holders(t->node).empty() &&
                holders(x).front() == holders(t->node).front())
                continue;  // reported above
            if (box.overlaps(t->box, tolerance)) faults.push_back(name(x) + " covers " + describe(*t));
        }
    }
    for (size_t a = 0; a < shown.size(); ++a) {
        if (shown[a]->text.empty()) continue;
        for (size_t b = a + 1; b < shown.size(); ++b) {
            if (shown[b]->text.empty() || shown[a]->node == shown[b]->node) continue;
            if (onToast(shown[a]->node) != onToast(shown[b]->node)) continue;
            if (shown[a]->box.overlaps(shown[b]->box, tolerance))
                faults.push_back(describe(*shown[a]) + " overlaps " + describe(*shown[b]));
        }
    }
    return faults;
}

// The tutorial hints against what they stand over: a hint's hand and its text bubble must leave
// every enabled control and every text in front visible, the bubble every picture too (the hand
// may touch the control it points at, and that control's own caption); a hint that teaches a
// pop-up stands, hand and bubble, inside the pop-up's card. On the cards named in `fullCards`
// (fields whose texts and controls leave no place for a bubble) the bubble may stand wholly
// beside the card instead, over the dimmed view, but never across its edge. One line per fault.
inline std::vector<std::string> hintFaults(Game& game, float tolerance = 0.03f,
                                           const std::set<std::string>& fullCards = {}) {
    Engine& engine = game.engine();
    RecordingCanvas rec(engine.backend().beginDraw());
    engine.draw(rec);
    UIMgr& ui = game.ui();
    size_t front = 0;  // as in layoutFaults: the topmost pop-up that takes input, and what follows
    for (auto it = ui.uiStack.rbegin(); it != ui.uiStack.rend(); ++it) {
        Screen* s = *it;
        if (!s || !s->active() || !s->blocksInput()) continue;
        for (auto& [n, o] : rec.firstOrder)
            if (isUnder(n, s)) front = front ? std::min(front, o) : o;
        break;
    }
    auto name = [&](const Node* n) { return n ? n->pathFrom(&ui) : std::string("?"); };
    std::vector<std::string> faults;
    for (Node* g : ui.guide) {
        auto* hint = dynamic_cast<GuideHint*>(g);
        if (!hint || !hint->active() || hint->opacity() < 0.03f) continue;
        const Node* control = hint->control();
        struct Part {
            const char* what;
            const Node* node;
            bool mayTouchControl;
        } parts[] = {{"hand", hint->find("hand"), true}, {"bubble", hint->find("bubble"), false}};
        const Node* card = nullptr;  // the card of the pop-up the control is on
        bool full = false;
        for (const Node* n = control; n && !card; n = n->parent())
            if (auto* s = dynamic_cast<const Screen*>(n); s && s->kind() == Screen::Kind::Popup) {
                card = s->find("card");
                full = fullCards.count(ui.fieldName(s)) > 0;
            }
        for (const Part& part : parts) {
            if (!part.node) continue;
            const Box box = worldBox(part.node->worldTransform(), part.node->bounds());
            if (card) {
                const Box cardBox = worldBox(card->worldTransform(), card->bounds());
                const bool beside = full && !part.mayTouchControl && !box.overlaps(cardBox, tolerance);
                if (!box.inside(cardBox, tolerance) && !beside)
                    faults.push_back(name(hint) + " " + part.what + " stands outside its card " + name(card));
            }
            auto own = [&](const Node* n) { return part.mayTouchControl && control && isUnder(n, control); };
            // Texts drawn in front, beneath the hint.
            for (const auto& i : rec.items) {
                if (i.text.empty() || i.order < front || !i.node || isUnder(i.node, &ui.guideLayer()) || own(i.node))
                    continue;
                if (box.overlaps(i.box, tolerance)) {
                    std::ostringstream at;
                    at.precision(3);
                    at << " [" << box.x0 << ", " << box.y0 << " .. " << box.x1 << ", " << box.y1 << "] over [" << i.box.x0
                       << ", " << i.box.y0 << " .. " << i.box.x1 << ", " << i.box.y1 << "]";
                    faults.push_back(name(hint) + " " + part.what + " covers \"" + i.text + "\" of " + name(i.node) +
                                     at.str());
                }
            }
            // Enabled controls in front.
            std::vector<const Node*> todo{&ui};
            while (!todo.empty()) {
                const Node* n = todo.back();
                todo.pop_back();
                if (!n->visibleSelf() || n->removed() || n == &ui.guideLayer()) continue;
                for (const auto& c : n->children()) todo.push_back(c.get());
                auto f = rec.firstOrder.find(n);
                if (f == rec.firstOrder.end() || f->second < front || n->opacity() < 0.03f) continue;
                const Box at = worldBox(n->worldTransform(), n->bounds());
                // The text also leaves every picture in view (a flag, a dish, the pan, a tile;
                // not a backdrop larger than the pan); the hand may point into a crowd of them.
                if (auto* i = dynamic_cast<const Image*>(n); i && !part.mayTouchControl && !i->picture.empty()) {
                    const float area = (at.x1 - at.x0) * (at.y1 - at.y0);
                    if (area > 0 && area < 10.f && box.overlaps(at, tolerance))
                        faults.push_back(name(hint) + " " + part.what + " covers the picture " + name(n));
                }
                auto* b = dynamic_cast<const Button*>(n);
                if (!b || !b->enabled() || own(n)) continue;
                if (box.overlaps(at, tolerance))
                    faults.push_back(name(hint) + " " + part.what + " covers the control " + name(n));
            }
        }
    }
    return faults;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

}  // namespace tarvo::test
