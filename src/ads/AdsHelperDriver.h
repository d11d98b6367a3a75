#pragma once
// Polls every registered ad implementation once a minute (the first pass at once), so that
// stale loads are noticed. Lives in the scene; its routine stops with it.

#include "platform/Node.h"

namespace tarvo {

class AdsHelper;

class AdsHelperDriver final : public Node {
public:
    static constexpr double kPollSeconds = 60;
    explicit AdsHelperDriver(AdsHelper& ads) : Node("adsHelperDriver"), ads_(ads) {}

protected:
    void onShow() override { startRoutine(poll()); }

private:
    AdsHelper& ads_;
    Routine poll();
};

}  // namespace tarvo
