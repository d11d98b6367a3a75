#pragma once
// The backpack: the player's props with counts and descriptions (locked props show how to
// unlock them), and the cooker-upgrade tab whose panel the cooker upgrades fill. The icon that
// opens it sits over the dish screen (UIBackpackIcon).
// Script names: uiBackpack/card/propTab, /upgradeTab, /close, /propbag/propContent/prop<k>,
// /upgradebag/panel (the cooker-upgrade panel's slot); uiBackpackIcon/icon.

#include "platform/Screen.h"

#include <memory>
#include <vector>

namespace tarvo {

struct GameContext;

class PropItem;

class UIBackpack final : public Screen {
public:
    explicit UIBackpack(GameContext& ctx);
    ~UIBackpack() override;
    Node* propContent;
    Node* propbag;
    Node* upgradebag;
    Node* upgradePanel;  // the slot of the cooker-upgrade panel
    Button* propImg;
    Button* cookerImg;
    Image* propTabBg_;
    Image* cookerTabBg_;
    float listTop_ = 0, listBottom_ = 0;  // the room of the rows on the card
    Node* activePart;
    std::vector<PropItem*> childs;
    bool guide = false;

    void onBtnClickProp();
    void onBtnClickupgrade();
    void onBtnClickColse();
    void clearActiveBg();
    void clearChild();

protected:
    void onShow() override;

private:
    std::unique_ptr<PropItem> template_;

private:
    GameContext& ctx_;
};

// The backpack icon over the dish screen.
class UIBackpackIcon final : public Screen {
public:
    explicit UIBackpackIcon(GameContext& ctx);

private:
    // Opens the backpack (and, in the tutorial, points at the cooker).
    void onBtnClickIcon();
    GameContext& ctx_;
};

}  // namespace tarvo
