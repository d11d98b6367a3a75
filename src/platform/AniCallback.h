#pragma once
// A timed animation object: once shown it waits its wait time (3.2 s unless set), calls its
// completion once and removes itself. setBg sets its picture.

#include "platform/Widgets.h"

#include <functional>
#include <string>

namespace tarvo {

class AniCallback : public Cloneable<AniCallback, Node> {
public:
    static constexpr double kDefaultWait = 3.2;
    explicit AniCallback(std::string name = "aniCallback", Vec2 size = {5.0f, 1.2f});

    void setWaitTime(double seconds) { waitTime_ = seconds; }
    double waitTime() const { return waitTime_; }
    void setCb(std::function<void()> cb) { cb_ = std::move(cb); }
    void setBg(std::string picture) { bg_->picture = std::move(picture); }
    Image& bg() { return *bg_; }

    // A template's clone: same wait time, completion and picture.
    AniCallback(const AniCallback& o);

    // How a timed animation ends: `done` is set, `node` leaves its parent and the completion
    // runs once (taken out first, so the node may be gone when it runs).
    static void finish(Node& node, bool& done, std::function<void()>& cb);

protected:
    void onShow() override;

private:
    Routine run();
    Image* bg_;
    double waitTime_ = kDefaultWait;
    std::function<void()> cb_;
    bool done_ = false;
};

}  // namespace tarvo
