/*
 * Draws a prop as stacked discs within its one-cell box, the picture on top, with the time
 * gathered in update() driving a slow pulse.
 */
#include "play/Prop.h"

#include "platform/Canvas.h"
#include "platform/Widgets.h"

#include <cmath>

namespace tarvo {

void Prop::draw(Canvas& c) const {
    Vec2 mid{0.5f, 0.5f};
    // One beat takes about 1.6 seconds (2 pi / 4). A debuff's inner disc swells to 0.37 at most,
    // so its 0.4 rim stays visible.
    float pulse = 0.03f * std::sin(time_ * 4.f);
    if (type) {
        c.fillCircle(mid + Vec2{0, -0.04f}, 0.4f, Theme::shadow);
        c.fillCircle(mid, 0.4f + pulse, Theme::butter.withAlpha(200));
        c.fillCircle(mid, 0.33f, Theme::cream);
    } else {
        c.fillCircle(mid + Vec2{0, -0.04f}, 0.4f, Theme::shadow);
        c.fillCircle(mid, 0.4f, Theme::tomatoDark.withAlpha(200));
        c.fillCircle(mid, 0.34f + pulse, Color::rgb(0xFFE1D6));
    }
    if (!picture.empty()) c.picture(picture, {mid, {0.56f, 0.56f}});
}

}  // namespace tarvo
