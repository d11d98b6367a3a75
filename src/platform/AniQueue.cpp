#include "platform/AniQueue.h"

namespace tarvo {

void AniQueue::update(double) {
    if (playing || aniQueue.empty()) return;
    // The entry leaves the list only after it ran (it may push further entries behind it).
    Ani ani = aniQueue.front();
    playing = true;
    ani();
    aniQueue.pop_front();
}

}  // namespace tarvo
