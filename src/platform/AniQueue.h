#pragma once
// The animation queue: reward presentations run one after another, never overlapping. An entry
// shows its pop-up and returns at once; when its presentation is over it hides what it showed
// and calls completedAni(), and the next entry starts on a following frame.

#include "platform/Node.h"

#include <deque>
#include <functional>

namespace tarvo {

class AniQueue : public Node {
public:
    using Ani = std::function<void()>;

    AniQueue() : Node("aniQueue") {}
    bool playing = false;
    std::deque<Ani> aniQueue;

    void pushQueue(Ani ani) { aniQueue.push_back(std::move(ani)); }
    void completedAni() { playing = false; }

protected:
    void update(double dt) override;
};

}  // namespace tarvo
