#pragma once
// The dish screen: the menu items of one dish with their stars and freshness; a tap on a row
// starts its level, "Play" starts the first item without a star, "Cook" opens the cooking
// screen once every item is passed and fresh enough, the cloud calls the rain.
//
// Script names: uiCountryMenus/content/row<j> (a menu item), uiCountryMenus/start, /cook,
// /cloud, /close, /textStars, /textName, /score; uiCountryMenus/rain while it rains.

#include "platform/Screen.h"

#include <functional>
#include <vector>

namespace tarvo {

struct GameContext;

class UIEffectPlayer;

// One menu-item row.
class MenuPrevItem : public Cloneable<MenuPrevItem, Node> {
public:
    explicit MenuPrevItem(std::string name);
    MenuPrevItem(const MenuPrevItem& o);
    std::vector<Image*> stars;
    Image* imgPrev;
    Label* freshness;
    Slider* progress;
    Label* title;
    std::function<void()> onTap;

    void init(const std::string& bg, int star, int fresh);
    void updateFresh(int fresh);
    bool interactive() const override { return bool(onTap); }
    void pointerUp(Vec2, bool inside) override {
        if (inside && onTap) onTap();
    }

private:
    void bindChildren();
};

class UICountryMenu final : public Screen, public Reset {
public:
    explicit UICountryMenu(GameContext& ctx);

    Image* imgbg;
    Node* content;
    Button* btnCooking;
    Button* btnCloud;
    // Why Cook is locked, shown above it while it is (uiCountryMenus/cookLocked).
    static constexpr const char* kNeedsEveryIngredient = "Prepare every ingredient to cook";
    static constexpr const char* kNeedsFreshness = "Every ingredient needs freshness 50 to cook";
    Label* textStars;
    Label* textName;
    Label* score;
    Node* rain;
    bool full = true;
    float rainingTime = 0;
    std::vector<MenuPrevItem*> childs;

    void reset() override;
    static bool getFreshnessEnough();
    void propUnlock();
    void onBtnClickStart();
    void onBtnClickCooking();
    void onBtnClickCloud();
    void onBtnClickClose();
    // The rain: shows the rain, blocks input and starts freshnessAdd().
    void rainStart();
    // Raising freshness: every 0.04 s, for at least 2 s and until no item gains any more.
    Routine freshnessAdd();
    // The pass level of the shown dish as of the last reset.
    int passLevel() const { return passLevel_; }

protected:
    void onShow() override;
    void onHide() override;
    void update(double dt) override;

private:
    Routine cookPulse();
    void animateRain(double dt);
    std::vector<Image*> drops_;
    double rainT_ = 0;
    std::unique_ptr<MenuPrevItem> template_;
    UIEffectPlayer* cookSparkle_;
    Label* cookLocked_;
    int passLevel_ = 0;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
