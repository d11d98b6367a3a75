#pragma once
// The game's own icon: a white chef's hat on a round tomato badge. The launcher's icons of every
// size are drawn from it at build time (tools/icon), so they share the game's look.

#include "platform/Canvas.h"

namespace tarvo {

// Draws the icon fitted into the square around box's centre; the rest of the box stays untouched.
// Without `detailed` (icons of a few pixels) the band's pleats are left out: at 16 px they read
// as a stray letter.
void drawAppIcon(Canvas& canvas, Rect box, bool detailed = true);

}  // namespace tarvo
