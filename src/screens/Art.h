#pragma once
// The game's pictures, drawn by code and registered by name in the drawable registry
// ("ui.gold", "block.wood.h2", "ui.level.3", ...), and the kitchen backdrop behind every screen.

#include "platform/Canvas.h"
#include "platform/Drawables.h"
#include "platform/View.h"

namespace tarvo {

void registerArt(Drawables& drawables);
// The warm tiled kitchen wall drawn behind everything.
void drawBackground(Canvas& canvas, const View& view);

}  // namespace tarvo
