#pragma once
// The achievements pop-up: the Growth tab (goals measured from the save record, 200 gold each)
// and the Dish tab (a silver and a gold medal per dish, one marrow each), seven rows a page.
// A claim plays as an animation-queue entry: its banner slides in, and when the banner's time is
// up the claim is paid, its reward tip queued and the rows rebuilt. The progress rules are
// AchieveProgress's; the rows are rebuilt from the record on every showing.
// Script names: uiAchieve/card/growthTab, /dishTab, /prev, /next, /page, /close,
// /growth/content/row<k>/receive (row k of the configured achievements),
// /vegetable/vecontent/row<d>/receive and /row<d>/open (dish d in configuration order),
// /achieveContent/banner (the banner while it shows).

#include "platform/Screen.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

struct GameContext;

class AchieveAni;
class AchieveItem;
class AniQueue;
class VeachieveItem;

class UIAchieve final : public Screen {
public:
    static constexpr int kPerPage = 7;

    explicit UIAchieve(GameContext& ctx);
    ~UIAchieve() override;

    Node* growth;
    Node* vegetable;
    Node* content;
    Node* vecontent;
    Node* achieveContent;
    Button* gloryImg;
    Button* traceImg;
    Node* activePart;
    std::vector<Node*> childs;

    void onBtnClickGrowth();
    void onBtnClickVegetable();
    void onClickGloryReceive(const std::string& index);
    void onClickTraceReceive(const std::string& num);
    void onBtnClickClose();
    void clearActiveBg();
    void clearChild();

    int page() const { return page_; }
    int pageCount() const;
    void showPage(int page);

protected:
    void onShow() override;
    void onHide() override;

private:
    void buildGrowth();
    void buildVegetable();
    void openDish(int country, int menu);
    void startGrowthBanner(int k);
    void finishGrowth(int k);
    void startDishBanner(int dish, int tier);
    void finishDish(int dish, int tier);
    AchieveAni& addBanner(int kind);
    void idleNextFrame();
    Routine idleAfterAFrame(AniQueue* q);

    AniQueue& queue_;
    std::unique_ptr<AchieveItem> growthTemplate_;
    std::unique_ptr<VeachieveItem> dishTemplate_;
    std::array<std::unique_ptr<AchieveAni>, 3> banners_;  // growth, silver, gold
    std::vector<Node::Ref> liveBanners_;
    Label* pageLabel_;
    Button* prev_;
    Button* next_;
    bool growthShown_ = true;
    int page_ = 0;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
