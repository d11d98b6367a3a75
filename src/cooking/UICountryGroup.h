#pragma once
// The country screen: the dishes of one cuisine as tiles (locked, numbered, with a chef's hat
// when every item has three stars), the all-three count, the country carousel, and the story
// trigger once enough dishes are open.
//
// Script names: uiCountryGroup/content/tile<d> (a dish tile), uiCountryGroup/prev, /next,
// /close, /start, /queueStars, /carousel.

#include "platform/Screen.h"

#include <functional>
#include <vector>

namespace tarvo {

struct GameContext;

class ScrollScale;
struct CfgCountry;

// One dish tile.
class MenuFoodItem : public Cloneable<MenuFoodItem, Node> {
public:
    explicit MenuFoodItem(std::string name);
    Image* bg;
    Image* dish;      // the dish's ingredient, hidden on a locked tile
    Image* queueHead;  // the hat of an all-three dish
    Label* num;
    Label* title;
    std::function<void()> onTap;  // unset on a locked tile: taps do nothing

    void reset(const std::string& bgPicture, int number, bool showHat);
    bool interactive() const override { return bool(onTap); }
    void pointerUp(Vec2, bool inside) override {
        if (inside && onTap) onTap();
    }
    MenuFoodItem(const MenuFoodItem& o);
};

class UICountryGroup final : public Screen, public Reset {
public:
    explicit UICountryGroup(GameContext& ctx);

    Image* imgbg;
    Button* imgPrev;
    Button* imgNext;
    Node* content;
    Label* queueStars;
    Label* countryName;
    const CfgCountry* cfgCountry = nullptr;
    std::vector<MenuFoodItem*> childs;
    std::vector<Node*> dots;
    ScrollScale* scrollScale;
    // Opens story `index` (the story screen wires itself here); by default the story pop-up is
    // pushed as it is.
    std::function<void(int)> uiPlot;

    void reset() override;
    bool lastCountryCompleted(int idx) const;
    void plot(int unlockedLevelNum);
    void onBtnClickSwitchCountry(int idx);
    void onBtnClickStart();
    void onBtnClickPre();
    void onBtnClickNext();
    void onBtnClickClose();

private:
    std::unique_ptr<MenuFoodItem> template_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
