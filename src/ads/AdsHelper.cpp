/*
 * Keeps the ad implementations in ascending adOrder(), so that a search from the front meets the
 * preferred one first.
 */
#include "ads/AdsHelper.h"

#include "platform/Log.h"

#include <algorithm>
#include <climits>

namespace tarvo {

AdsHelper::~AdsHelper() = default;

void AdsHelper::addAdsImpl(AdsImpl* impl) {
    if (!impl) return;
    if (std::find(adsImpls.begin(), adsImpls.end(), impl) != adsImpls.end()) return;
    adsImpls.push_back(impl);
    // A stable sort: implementations of equal order stay in the sequence they were added.
    std::stable_sort(adsImpls.begin(), adsImpls.end(), [](AdsImpl* a, AdsImpl* b) { return a->adOrder() < b->adOrder(); });
}

int AdsHelper::adOrder() const { return adsImpls.empty() ? INT_MAX : adsImpls.front()->adOrder(); }

bool AdsHelper::isVideoLoaded() const {
    for (AdsImpl* a : adsImpls)
        if (a->isVideoLoaded()) return true;
    return false;
}

// With no video ready, finishCb is dropped without a call, so a caller that must react asks
// isVideoLoaded() first.
void AdsHelper::showVideo(Finish finishCb) {
    for (AdsImpl* a : adsImpls)
        Log::debug("adtp:" + a->typeName() + " ready:" + (a->isVideoLoaded() ? "True" : "False"));
    for (AdsImpl* a : adsImpls) {
        if (a->isVideoLoaded()) {
            Log::debug("show adtp:" + a->typeName() + " ready:True");
            a->showVideo(std::move(finishCb));
            return;
        }
    }
}

}  // namespace tarvo
