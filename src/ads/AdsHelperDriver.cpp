/*
 * Loops without end over a copy of the list, so additions cannot invalidate a pass.
 */
#include "ads/AdsHelperDriver.h"

#include "ads/AdsHelper.h"

namespace tarvo {

Routine AdsHelperDriver::poll() {
    for (;;) {
        auto impls = ads_.adsImpls;
        for (AdsImpl* a : impls) a->isVideoLoaded();
        co_await waitSeconds(kPollSeconds);
    }
}

}  // namespace tarvo
