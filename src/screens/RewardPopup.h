#pragma once
// A reward presentation of the animation queue (the reward tip, the prop gift). It covers the
// view while it shows; a tap on it hurries it to its end: what it announces is already paid, it
// hides and the next entry of the queue starts. Left alone it keeps its full duration.

#include "platform/Node.h"

namespace tarvo {

class RewardPopup : public Node {
public:
    using Node::Node;

    // A new showing begins: a tap on an earlier one is forgotten.
    void arm() { hurried_ = false; }
    // True once the player tapped the showing; the queue's routine waits on it.
    const bool* hurried() const { return &hurried_; }

    bool interactive() const override { return true; }
    bool takesFocus() const override { return false; }  // a cover over the view, no control
    void pointerUp(Vec2, bool inside) override {
        if (inside) hurried_ = true;
    }

private:
    bool hurried_ = false;
};

}  // namespace tarvo
