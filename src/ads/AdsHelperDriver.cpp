#include "ads/AdsHelperDriver.h"

#include "ads/AdsHelper.h"

namespace tarvo {

Routine AdsHelperDriver::poll() {
    for (;;) {
        if (AdsHelper::ins) {
            auto impls = AdsHelper::ins->adsImpls;
            for (AdsImpl* a : impls) a->isVideoLoaded();
        }
        co_await waitSeconds(kPollSeconds);
    }
}

}  // namespace tarvo
