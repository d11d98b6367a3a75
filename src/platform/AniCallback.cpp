#include "platform/AniCallback.h"

namespace tarvo {

AniCallback::AniCallback(std::string name, Vec2 size) : Cloneable(std::move(name)) {
    setSize(size);
    bg_ = &make<Image>("bg", "", size);
}

AniCallback::AniCallback(const AniCallback& o) : Cloneable(o), waitTime_(o.waitTime_), cb_(o.cb_) {
    bg_ = findAs<Image>("bg");
}

void AniCallback::onShow() {
    if (!done_) startRoutine(run());
}

Routine AniCallback::run() {
    co_await waitSeconds(waitTime_);
    done_ = true;
    auto cb = std::move(cb_);
    cb_ = nullptr;
    remove();
    if (cb) cb();
}

}  // namespace tarvo
