#pragma once
// Pictures of the dish-choosing screens, the level result screens, the shop and the backpack:
// country tiles and tablecloths, locks, stars, the chef's hat, tabs, prop frames, step arrows,
// player-level badges. Each drawing is registered only when the art module has none under that
// name yet, so the shared art always wins.

namespace tarvo {

class Config;
class Drawables;

void registerKitchenArt(Drawables& drawables, const Config& config);

}  // namespace tarvo
