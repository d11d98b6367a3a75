#pragma once
// The drawn pictures of the achievements, the sign-in and the campaign: row backgrounds, medals,
// the banners' ribbons, the campaign's empty slots and its play backgrounds.

namespace tarvo {

class Drawables;

void registerRewardsArt(Drawables& d);

}  // namespace tarvo
