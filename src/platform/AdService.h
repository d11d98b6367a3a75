#pragma once
// The ad mediation service, as the game sees it: rewarded videos that may be available, can be
// shown, and report their events on the main thread. The machine has no ad network, so the
// local service plays a simulated video in an overlay: a few seconds of a cooking reel with a
// countdown, a close button that ends it early without reward, and the reward event when it was
// watched to the end. Settings: "ads.videoAvailable" (bool, default true) and
// "ads.videoSeconds" (default 3).

#include "platform/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

class AdMediationService {
public:
    // The events of rewarded videos; each list's functions run on the main thread.
    struct Events {
        std::vector<std::function<void(int amount, const std::string& name)>> rewarded;
        std::vector<std::function<void(bool available)>> availabilityChanged;
        std::vector<std::function<void()>> opened, started, ended, closed;
        std::vector<std::function<void(int code, const std::string& description)>> showFailed;
        std::vector<std::function<void(const std::string& instance)>> instanceOpened, instanceClosed;
        std::vector<std::function<void(const std::string& instance, int code, const std::string& description)>>
            instanceShowFailed;
    };

    virtual ~AdMediationService() = default;
    virtual void setClientSideCallbacks(bool on) = 0;
    virtual std::string advertiserId() const = 0;
    virtual void validateIntegration() = 0;
    virtual void setUserId(const std::string& id) = 0;
    virtual void init(const std::string& appKey) = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo() = 0;
    virtual void onApplicationPause(bool paused) = 0;
    Events& events() { return events_; }

protected:
    Events events_;
};

class LocalAdService final : public AdMediationService {
public:
    // The overlay of a playing video goes under `layer`.
    LocalAdService(Node& layer, bool available, double videoSeconds);
    ~LocalAdService() override;

    void setClientSideCallbacks(bool on) override { clientCallbacks_ = on; }
    std::string advertiserId() const override { return "local-advertiser"; }
    void validateIntegration() override {}
    void setUserId(const std::string& id) override { userId_ = id; }
    void init(const std::string& appKey) override;
    void loadInterstitial() override { ++interstitialLoads_; }
    bool isRewardedVideoAvailable() const override { return initialised_ && available_ && !overlay_.get(); }
    void showRewardedVideo() override;
    void onApplicationPause(bool paused) override { paused_ = paused; }

    // Tests and settings switch availability (fires the availability event on a change).
    void setAvailable(bool available);
    double videoSeconds() const { return seconds_; }
    bool showing() const { return overlay_.get() != nullptr; }
    // Ends the playing video early, as the overlay's close button does.
    void closeEarly();
    const std::string& userId() const { return userId_; }
    int interstitialLoads() const { return interstitialLoads_; }

private:
    friend class AdOverlay;
    void finished(bool watched);
    Node& layer_;
    Node::Ref overlay_;
    bool available_;
    double seconds_;
    bool initialised_ = false;
    bool clientCallbacks_ = false;
    bool paused_ = false;
    std::string userId_;
    int interstitialLoads_ = 0;
};

}  // namespace tarvo
