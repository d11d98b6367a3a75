/*
 * Connects the mediation service to the ad facade. start() subscribes to the events, initialises
 * the service and only then registers with the facade. showVideo() stores the completion callback,
 * which the reward event calls later; the other events are only logged. preshowTime, advanced by
 * update(), measures how long checks have gone without an available video.
 */
#include "ads/MediationAdsIns.h"

#include "platform/Log.h"

namespace tarvo {

namespace {
const char* tf(bool b) { return b ? "True" : "False"; }
}  // namespace

MediationAdsIns::MediationAdsIns(AdMediationService& service, std::string key, std::string deviceId, int order_)
    : appKey(std::move(key)), order(order_), service_(service), deviceId_(std::move(deviceId)) {}

void MediationAdsIns::start(AdsHelper& facade) {
    Log::debug("MediationAdsIns start");
    service_.setClientSideCallbacks(true);
    Log::debug("advertiser id: " + service_.advertiserId());
    service_.validateIntegration();
    Log::debug("runtime version: tarvo 1.0");
    auto& ev = service_.events();
    // This listener captures the object itself, so the object must stay at the same address for as
    // long as the service can raise events.
    ev.rewarded.push_back([this](int amount, const std::string& name) {
        Log::debug("rewarded video: reward " + std::to_string(amount) + " " + name);
        if (videoFinishCb) {
            // Calls a copy, because the callback may start another video and so replace
            // videoFinishCb while it is still running.
            auto cb = videoFinishCb;
            cb(true);
        }
    });
    ev.rewarded.push_back([](int, const std::string&) { Log::debug("rewarded video: test reward line"); });
    ev.availabilityChanged.push_back([](bool a) { Log::debug(std::string("rewarded video available: ") + tf(a)); });
    ev.opened.push_back([] { Log::debug("rewarded video opened"); });
    ev.started.push_back([] { Log::debug("rewarded video started"); });
    ev.ended.push_back([] { Log::debug("rewarded video ended"); });
    ev.closed.push_back([] { Log::debug("rewarded video closed"); });
    ev.showFailed.push_back([](int code, const std::string& d) {
        Log::debug("rewarded video show failed: " + std::to_string(code) + " " + d);
    });
    ev.instanceOpened.push_back([](const std::string& id) { Log::debug("rewarded video opened, instance " + id); });
    ev.instanceClosed.push_back([](const std::string& id) { Log::debug("rewarded video closed, instance " + id); });
    ev.instanceShowFailed.push_back([](const std::string& id, int code, const std::string& d) {
        Log::debug("rewarded video show failed, instance " + id + ": " + std::to_string(code) + " " + d);
    });
    service_.setUserId(deviceId_);
    service_.init(appKey);  // the key is a secret of the ad account: never logged
    RequestInterstitial();
    facade.addAdsImpl(this);
}

void MediationAdsIns::onApplicationPause(bool paused) {
    Log::debug(std::string("application paused: ") + tf(paused));
    service_.onApplicationPause(paused);
}

bool MediationAdsIns::isVideoLoaded() {
    if (service_.isRewardedVideoAvailable()) {
        preshowTime = 0;
        return true;
    }
    // The comparison is strict: exactly 120 does nothing, 120.5 logs the line and starts the count
    // again.
    if (preshowTime > kReloadSeconds) {
        preshowTime = 0;
        log("reload admod video");
    }
    return false;
}

void MediationAdsIns::showVideo(Finish finishCb) {
    bool loaded = isVideoLoaded();
    log(std::string("showVideo(), video is loaded: ") + tf(loaded));
    // Stored before the show, so that a reward event raised from within the service call already
    // finds it. With no video loaded it is stored and nothing is shown.
    videoFinishCb = std::move(finishCb);
    if (loaded) {
        preshowTime = 0;
        service_.showRewardedVideo();
    }
}

void MediationAdsIns::RequestInterstitial() {
    log("start to load interstitial.");
    service_.loadInterstitial();
}

void MediationAdsIns::log(const std::string& msg) const { Log::debug(std::string("(") + getTag() + ")" + msg); }

}  // namespace tarvo
