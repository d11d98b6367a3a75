/*
 * Loops until its routine stops, asking a fresh copy of the implementation list and discarding the
 * answers.
 */
#include "ads/AdsHelperDriver.h"

#include "ads/AdsHelper.h"

namespace tarvo {

Routine AdsHelperDriver::poll() {
    for (;;) {
        auto impls = AdsHelper::ins->adsImpls;
        for (AdsImpl* a : impls) a->isVideoLoaded();
        co_await waitSeconds(kPollSeconds);
    }
}

}  // namespace tarvo
