#pragma once
// The claim banner of the achievements: a ribbon that slides in from above with a heading and
// the achievement's text. Once shown it waits its time (3.2 s), runs its completion once and
// removes itself. finishNow() ends it at once (the completion still runs exactly once), for a
// screen that is hidden while its banner is up.

#include "platform/Widgets.h"

#include <functional>
#include <string>

namespace tarvo {

class AchieveAni final : public Cloneable<AchieveAni, Node> {
public:
    static constexpr double kWaitSeconds = 3.2;
    static constexpr double kSlideSeconds = 0.35;

    AchieveAni(std::string name, std::string ribbon, std::string heading, Color ink);
    AchieveAni(const AchieveAni& o);

    void setText(std::string str) { text->text = std::move(str); }
    void setCb(std::function<void()> cb) { cb_ = std::move(cb); }
    bool done() const { return done_; }
    void finishNow();

    Label* text;

protected:
    void onShow() override;
    // Counts its own time (frames step a node's update before its routines).
    void update(double dt) override { shownFor_ += dt; }

private:
    Routine run();
    Node* body_;
    double shownFor_ = 0;
    std::function<void()> cb_;
    bool done_ = false;
};

}  // namespace tarvo
