#include "platform/Input.h"

namespace tarvo {

std::deque<InputEvent> InputQueue::takeFrame() {
    std::deque<InputEvent> out;
    while (!events_.empty()) {
        InputEvent e = std::move(events_.front());
        events_.pop_front();
        bool transition = e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerUp;
        out.push_back(std::move(e));
        if (transition) break;
    }
    return out;
}

}  // namespace tarvo
