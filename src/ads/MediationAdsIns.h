#pragma once
// The adapter between the ad facade and the ad mediation service: initialises the service at
// start, answers whether a rewarded video is ready, shows it, and turns the service's reward
// event into the facade's completion callback (with true; never with false).

#include "ads/AdsHelper.h"
#include "platform/AdService.h"

#include <string>

namespace tarvo {

class MediationAdsIns final : public AdsImpl {
public:
    static constexpr const char* kDefaultAppKey = "b7d3c1e9";
    static constexpr double kReloadSeconds = 120;

    MediationAdsIns(AdMediationService& service, std::string appKey, std::string deviceId, int order = 1);

    std::string appKey;
    int order;
    double preshowTime = 0;
    Finish videoFinishCb;

    // Start-up: subscribes to the service, initialises it and registers with the facade.
    void start(AdsHelper& facade);
    // Every frame.
    void update(double dt) { preshowTime += dt; }
    void onApplicationPause(bool paused);

    bool isVideoLoaded() override;
    void showVideo(Finish finishCb) override;
    int adOrder() override { return order; }
    std::string typeName() const override { return "MediationAdsIns"; }
    void RequestInterstitial();
    double getPreshowTime() const { return preshowTime; }
    void log(const std::string& msg) const;
    static const char* getTag() { return "mediation"; }

private:
    AdMediationService& service_;
    std::string deviceId_;
};

}  // namespace tarvo
