/*
 * Counts open answers in a State shared by the group and its handlers, and runs the callback on
 * the later of close() and the last answer.
 */
#include "platform/RequestGroup.h"

#include <cassert>
#include <utility>

namespace tarvo {

RequestGroup::RequestGroup(std::function<void(bool)> done) : state_(std::make_shared<State>()) {
    state_->done = std::move(done);
}

std::function<void(bool)> RequestGroup::member() {
    assert(!state_->closed && "RequestGroup::member: the group is closed");
    ++state_->pending;
    auto answered = std::make_shared<bool>(false);
    return [state = state_, answered](bool ok) {
        if (*answered) return;
        *answered = true;
        --state->pending;
        state->allOk = state->allOk && ok;
        state->finishIfComplete();
    };
}

void RequestGroup::close() {
    state_->closed = true;
    state_->finishIfComplete();
}

void RequestGroup::State::finishIfComplete() {
    // Without the closed test, a first member that answers at once would bring pending back to 0
    // and finish before a second joins.
    if (!closed || pending > 0 || !done) return;
    // Taken out before the call, so it cannot run twice.
    auto d = std::move(done);
    done = nullptr;
    d(allOk);
}

}  // namespace tarvo
