#pragma once
// Builds the screens around a level into the screen manager's fields: the country and dish
// screens, the attempt notice, the pass and fail screens, the player badge and panel, the shop,
// the backpack and its icon, the prop-unlock pop-up. Also registers their pictures.

namespace tarvo {

class Random;
class UIMgr;

void registerKitchenScreens(UIMgr& ui, Random& random);

}  // namespace tarvo
