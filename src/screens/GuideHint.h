#pragma once
// One tutorial hint of UIMgr::guide: a pointing hand and a short line of text at the control it
// teaches. The hint finds its control each frame (by the widget's name inside a screen field, or
// the first piece of the stage), so it follows the layout; it takes no taps, so the control it
// points at stays usable. The hand and the text go where they cover no other enabled control, no
// text and no picture of the screens beneath, inside the pop-up's card when it teaches a pop-up
// (the nearest free place, chosen when it shows and again only when the layout under it moves and
// its place is no longer free; the hand's bob never moves the text). On a crowded card the text
// takes a narrower bubble, or one just long enough for its line; a card with room for none (the
// attempt notice) has it wholly beside the card, over the dimmed view. A hint belongs to its
// screen: once that screen has been shown and goes away, the hint hides (the screen shows it
// again when the step is still to do). buildGuides fills UIMgr::guide with the sixteen hints.
// Script names: guide<i> with /hand and /bubble/text (the dump lists them under "labels").

#include "platform/Widgets.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class Engine;
class UIMgr;
class WrapLabel;

class GuideHint final : public Node {
public:
    struct Target {
        std::string field;   // screen field ("uiMain"); empty for the stage's first piece
        std::string widget;  // a descendant's name inside it ("start")
        Vec2 fallback;       // where to point while the control cannot be found
        bool above = false;  // the hand and text above the control (else below, unless at the bottom)
        // A fixed height for the text, for a control in a crowd (a piece on the board): the text
        // then stands clear of what lies around the control, and only the hand moves.
        std::optional<float> textY = std::nullopt;
        // The screen field the hint belongs to, when not the control's own (a corner badge that
        // stands on several screens is taught on one of them).
        std::string during = {};
    };

    // A box in world units, corners (x0, y0) .. (x1, y1).
    struct Box {
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const;
    };

    // The engine tells the player's text size: the texts to keep clear of grow with it.
    GuideHint(UIMgr& ui, const Engine& engine, std::string name, std::string text, Target target);

    const std::string& text() const;
    // The world point the hand points at now.
    Vec2 targetPoint() const;
    // The control it teaches, while it shows (none for the stage's piece).
    const Node* control() const { return findNode(); }

protected:
    void onShow() override;
    void update(double dt) override;

private:
    std::optional<Vec2> locate() const;
    const Node* findNode() const;
    // The world boxes of what the hint must leave visible: enabled controls and texts of the
    // screens beneath, but the control it points at and its own parts; their pictures (flags,
    // dishes) into `pictures`.
    std::vector<Box> obstacles(const Node* control, std::vector<Box>* pictures) const;
    // Where the hint stands was chosen for this: the control's point and what it must leave visible.
    struct Layout {
        Vec2 point;
        std::vector<Box> busy, pictures;
    };
    void place(Vec2 at, const Node* control);
    void choose(const Layout& layout, const Node* control);
    static bool sameBoxes(const std::vector<Box>& a, const std::vector<Box>& b);
    // A bubble just large enough for its text on one line.
    Vec2 oneLineBubble() const;
    // The place in the room for a box of that size nearest to a point where free() holds, if any.
    static std::optional<Vec2> nearestFree(const Box& room, Vec2 size, Vec2 near, const std::function<bool(Vec2)>& free);
    // The room the hint stays in: the card of a pop-up, else the view.
    Box area() const;
    // Whether something of another screen lies over the control (a pop-up pushed over it).
    bool covered(Vec2 world) const;
    Target target_;
    std::string text_;  // its usual line (a showing may bring another)
    Image* hand_;
    Panel* bubble_;
    WrapLabel* label_;
    double t_ = 0;
    std::optional<Layout> placed_;
    Vec2 handAt_, handAway_;  // the hand's resting place and the way it bobs
    bool seen_ = false;  // its screen has been shown since the hint was
    UIMgr& ui_;
    const Engine& engine_;
};

void buildGuides(UIMgr& ui, const Engine& engine);

}  // namespace tarvo
