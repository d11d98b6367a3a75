/*
 * Waits in a routine started on showing, then ends through the shared finish().
 */
#include "platform/AniCallback.h"

namespace tarvo {

AniCallback::AniCallback(std::string name, Vec2 size) : Cloneable(std::move(name)) {
    setSize(size);
    bg_ = &make<Image>("bg", "", size);
}

AniCallback::AniCallback(const AniCallback& o) : Cloneable(o), waitTime_(o.waitTime_), cb_(o.cb_) {
    // The clone needs its own picture node, as the template's pointer would change the template.
    // done_ is not copied, so a clone can run again.
    bg_ = findAs<Image>("bg");
}

void AniCallback::onShow() {
    if (!done_) startRoutine(run());
}

Routine AniCallback::run() {
    co_await waitSeconds(waitTime_);
    finish(*this, done_, cb_);
}

void AniCallback::finish(Node& node, bool& done, std::function<void()>& cb) {
    done = true;
    auto run = std::move(cb);
    cb = nullptr;
    node.remove();
    if (run) run();
}

}  // namespace tarvo
