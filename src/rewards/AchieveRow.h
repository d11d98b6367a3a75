#pragma once
// The parts the two kinds of achievement rows share: the background, the icon, a bold title
// ("desc") over a soft second line, the hidden index ("num"), and at the right either the claim
// control ("receive") or the "Done" mark ("complete").

#include "platform/Widgets.h"

#include <string>

namespace tarvo {

class AchieveRow {
public:
    static constexpr Vec2 kSize{6.5f, 1.08f};
    static constexpr float kTextWidth = 3.55f;  // the texts' room, from the icon to the Claim button
    // Adds the parts to `row` (sized kSize); `second` names the second line's label.
    static void build(Node& row, const std::string& bg, const std::string& icon, float iconSize,
                      const std::string& second);
    // The claim control shows `picture` and looks claimable or still waiting.
    static void styleClaim(Button& receive, const std::string& picture, bool claimable);
};

}  // namespace tarvo
