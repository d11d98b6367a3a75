#pragma once
// The cooker-upgrade panel of the backpack's upgrade tab: four cookers (pantry: random props,
// register: gold, oven: star bonus, fridge: freshness bonus), the selected one's current and
// next effect with its price, a badge on every cooker the player can afford, the upgrade-card
// toggle, and the purchase with its little animation (CookerUpgradeAni).
//
// Script names, under uiBackpack/card/upgradebag/panel/upgrade: slot<i> (select cooker i),
// badge<i>, before, after, desc, marrowNeed, goldNeed, buy, useCard, noCard, cardOn.

#include "platform/Node.h"
#include "platform/Widgets.h"
#include "platform/AniQueue.h"

#include <array>
#include <string>
#include <vector>

namespace tarvo {

struct GameContext;

class WrapLabel;

// The upgrade flash: rays of the new level behind the upgraded cooker.
class CookerUpgradeAni final : public Node {
public:
    CookerUpgradeAni();
    std::vector<std::string> lights;
    Image* light;
    Image* cookerImg;
    void setImage(int level, const std::string& cooker);

protected:
    void update(double dt) override;
};

class UIUpgrade final : public Node {
public:
    explicit UIUpgrade(GameContext& ctx);

    std::array<Image*, 4> slotBackgrounds{};
    std::array<Image*, 4> upgradeactiveimg{};
    std::array<Image*, 4> upgradeimg{};
    std::array<Node*, 4> upgrade{};
    std::array<Node*, 4> upgradeactive{};
    std::array<Image*, 4> UpdateImg{};
    Label* before;
    Label* after;
    WrapLabel* desc;
    Label* marrowNeed;
    Label* goldNeed;
    Image* main;
    Button* btnUpgrade;
    std::array<Node*, 3> cards{};  // 0 use the card, 1 no card held, 2 the card is in use
    bool card = false;
    int active = 0;
    CookerUpgradeAni* cookerUpgradeAni;

    void setImage();
    std::string getUpgradeBgSprite(int i) const;
    std::string getUpgradeActiveSprite(int i) const;
    std::string getUpgradeSprite(int i) const;
    void setActiveBg();
    void setUpdateImg();
    void onUpgradeClick(int i);
    void onClickCard();
    void onBtnUpdateClick();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    Routine upgradeAni();
    Routine appear(int i);
    AniQueue& aniQueue_;
    std::array<Label*, 4> names_{};

private:
    GameContext& ctx_;
};

}  // namespace tarvo
