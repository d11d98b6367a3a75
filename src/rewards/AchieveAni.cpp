/*
 * Slides a banner down into place, holds it, then ends through one guarded exit. Showing it starts
 * a routine timed by the clock that update() advances, so the slide follows elapsed time, not
 * frame count. The routine's end and an early finishNow() share done_, so the first to arrive runs
 * the completion.
 */
#include "rewards/AchieveAni.h"

#include "platform/AniCallback.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr float kSlideFrom = 2.4f;  // how far above its place the ribbon starts
}

AchieveAni::AchieveAni(std::string name, std::string ribbon, std::string heading, Color ink) : Cloneable(std::move(name)) {
    setSize({6.6f, 1.7f});
    body_ = &make<Node>("body");
    body_->make<Image>("ribbon", std::move(ribbon), Vec2{6.6f, 1.7f});
    auto& head = body_->make<Label>("heading", std::move(heading), 0.22f, ink);
    head.bold = true;
    head.setPosition({0, 0.38f});
    text = &body_->make<Label>("text", "", 0.34f, ink);
    text->bold = true;
    text->setPosition({0, 0.02f});
}

// The pointers are looked up again so they refer to the copy's own children; done_ and the clock
// start afresh.
AchieveAni::AchieveAni(const AchieveAni& o) : Cloneable(o), cb_(o.cb_) {
    body_ = find("body");
    text = findAs<Label>("body/text");
}

void AchieveAni::onShow() {
    if (!done_) startRoutine(run());
}

Routine AchieveAni::run() {
    // Slides in, eases to its place, then waits out the rest of its time.
    const double start = shownFor_;
    double t = 0;
    while (t < kSlideSeconds) {
        float k = float(std::min(1.0, t / kSlideSeconds));
        // Cubic ease-out: at k = 0.5 ease is 0.875, leaving the ribbon 0.3 above its place.
        float ease = 1 - (1 - k) * (1 - k) * (1 - k);
        body_->setPosition({0, kSlideFrom * (1 - ease)});
        body_->setOpacity(0.3f + 0.7f * ease);
        co_await nextFrame();
        t = shownFor_ - start;
    }
    body_->setPosition({0, 0});
    body_->setOpacity(1);
    co_await waitSeconds(kWaitSeconds - kSlideSeconds);
    finishNow();
}

void AchieveAni::finishNow() {
    if (!done_) AniCallback::finish(*this, done_, cb_);
}

}  // namespace tarvo
