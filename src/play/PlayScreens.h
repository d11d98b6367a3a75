#pragma once
// What puzzle play asks of screens that live elsewhere (the pass screens, the shop, the
// daily-attempt notice). A screen in its UIMgr field that implements one of these gets the call
// before it is pushed; a field that does not (not built yet) is simply pushed.

namespace tarvo {

// The level pass screen (UIMgr::uiPass): shown with the finished run's stars and steps.
struct PassedRun {
    int stars = 0;
    int steps = 0;
    int bestSteps = 0;
};

class LevelPassScreen {
public:
    virtual ~LevelPassScreen() = default;
    virtual void init(const PassedRun& run) = 0;
};

// The shop (UIMgr::uiShop).
class PlayShop {
public:
    virtual ~PlayShop() = default;
    // The shop was opened from a level run: closing it resumes the countdown (continueTiming(0)).
    virtual void setGaming() = 0;
    // The video gift after a rewarded video: one prop bundle, the one-in-five marrow, the tip.
    virtual void payVideoGift() = 0;
};

// The daily-attempt notice (UIMgr::uiNotice).
class AttemptNotice {
public:
    virtual ~AttemptNotice() = default;
    // Opened from a level run (retry): closing it without playing resumes the countdown.
    virtual void setGaming(bool gaming) = 0;
};

}  // namespace tarvo
