/*
 * Assembles an achievement row from named children and restyles its claim button. The titles start
 * empty, and the button and the done mark share one spot, so the caller fills the labels and shows
 * one of the two. No pointers are kept here, so the child names are how the parts are found
 * afterwards.
 */
#include "rewards/AchieveRow.h"

#include "platform/Layout.h"
#include "platform/WrapLabel.h"

namespace tarvo {

void AchieveRow::build(Node& row, const std::string& bg, const std::string& icon, float iconSize,
                       const std::string& second) {
    row.setSize(kSize);
    row.make<Image>("bg", bg, kSize);
    row.make<Image>("icon", icon, Vec2{iconSize, iconSize}).setPosition({-kSize.x / 2 + 0.55f, 0});
    // The texts wrap within the room left of the Claim button, never under it.
    auto& d = row.make<WrapLabel>("desc", "", Vec2{kTextWidth, 0.4f}, 0.27f, Theme::ink);
    d.bold = true;
    d.align = Align::Left;
    // Half the width is added because a position is the box's centre: -3.25 + 1.05 + 1.775 =
    // -0.425. The text spans -2.2 to 1.35, short of the button's left edge at 1.625.
    d.setPosition({-kSize.x / 2 + 1.05f + kTextWidth / 2, 0.2f});
    auto& s = row.make<WrapLabel>(second, "", Vec2{kTextWidth, 0.4f}, TextSize::note, Theme::inkSoft);
    s.align = Align::Left;
    s.setPosition({-kSize.x / 2 + 1.05f + kTextWidth / 2, -0.24f});
    row.make<Label>("num", "", 0.1f).hide();
    auto& r = applyStyle(row.make<Button>("receive", "Claim", Vec2{1.45f, 0.62f}), ButtonStyle::Primary);
    r.fontSize = 0.22f;
    r.setPosition({kSize.x / 2 - 0.9f, 0});
    auto& done = row.make<Node>("complete");
    done.setPosition({kSize.x / 2 - 0.9f, 0});
    done.make<Image>("stamp", "emoji:✅", Vec2{0.42f, 0.42f}).setPosition({-0.42f, 0});
    auto& dl = done.make<Label>("text", "Done", 0.22f, Theme::leafDark);
    dl.bold = true;
    dl.setPosition({0.2f, 0});
}

void AchieveRow::styleClaim(Button& receive, const std::string& picture, bool claimable) {
    receive.picture = picture;
    applyStyle(receive, claimable ? ButtonStyle::Primary : ButtonStyle::Waiting);
}

}  // namespace tarvo
