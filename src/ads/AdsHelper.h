#pragma once
// The one place through which screens show rewarded videos. It keeps the ad implementations
// sorted by adOrder() and hands a show request to the first that has a video ready. Finish(true)
// comes only when the reward was earned; a video that fails or is closed early never calls back.

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

class AdsImpl {
public:
    using Finish = std::function<void(bool success)>;
    virtual ~AdsImpl() = default;
    virtual bool isVideoLoaded() = 0;
    virtual void showVideo(Finish finishCb) = 0;
    virtual int adOrder() = 0;
    // The implementation's type name, for the debug log.
    virtual std::string typeName() const = 0;
};

class AdsHelper {
public:
    using Finish = AdsImpl::Finish;

    AdsHelper() = default;
    ~AdsHelper();
    AdsHelper(const AdsHelper&) = delete;
    AdsHelper& operator=(const AdsHelper&) = delete;

    std::vector<AdsImpl*> adsImpls;

    void addAdsImpl(AdsImpl* impl);
    int adOrder() const;
    bool isVideoLoaded() const;
    void showVideo(Finish finishCb);
};

}  // namespace tarvo
