#pragma once
// The keyboard's focus on one screen: Tab / Shift+Tab walk the screen's shown controls that take
// focus in reading order (rows from the top, each from the left), the arrows go to the nearest
// control the way they point (a row, a grid or a list alike), Enter and Space press the focused
// control as a tap does. The ring is drawn around the focused control only once a key moved
// it, so a player who uses the pointer never sees it; the screen keeps the focus while it stays
// open and forgets it when it closes (ScreenStack).
//
// It is a node of its screen, raised above the screen's other children whenever the focus moves,
// so it draws over them.

#include "platform/Node.h"

#include <vector>

namespace tarvo {

struct InputEvent;

class FocusRing final : public Node {
public:
    FocusRing();

    // Enter or Space while the ring shows: presses the focused control; true when it did.
    bool press(const InputEvent& e);
    // Tab, Shift+Tab or an arrow over the controls under `scope`: true when one takes focus.
    bool move(Node& scope, const InputEvent& e);
    // Whether the ring shows, and the control it shows on (null when none or gone).
    bool showing() const { return showing_ && focused(); }
    Node* focused() const;
    // The screen closed: no focus, no ring.
    void forget();

    // Whether the key is one that moves the focus (Tab, Shift+Tab, an arrow).
    static bool navigates(const InputEvent& e);
    // The controls under `scope` that take focus now, in reading order.
    static std::vector<Node*> controls(const Node& scope);

protected:
    // A press of the pointer puts the ring away (the focus stays: the next key shows it again).
    void update(double dt) override;
    void draw(Canvas& canvas) const override;

private:
    enum class Way { Left, Right, Up, Down };
    void moveTo(Node* control);
    void step(Node& scope, int by);
    void go(Node& scope, Way way);

    Node::Ref focused_;
    bool showing_ = false;
};

}  // namespace tarvo
