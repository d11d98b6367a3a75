#pragma once
// The cooking result: scores the dish just cooked (CookScore), shows the scored ingredients, the
// three handling percentages, the score and the grade, pays props and gold through the
// animation queue, records the best score and cook level, opens the next dish and uses up
// freshness. Rarely it also pays a refresh card (the cooking award); the first cooking of the
// tutorial dish opens the upgrade-card gift.
//
// Script names: uiCookResult/card/scoreText, /cookLevelText, /playerinteraction0..2 (fire,
// seasoning, time in percent), /leveltext, /content/row<j>/desc, /next, /close.

#include "cooking/CookScore.h"
#include "platform/AniQueue.h"
#include "progress/PlayerData.h"
#include "platform/Screen.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class CookFoodsItem;
class Random;

class UICookResult final : public Screen {
public:
    // The standard reward tip as an animation-queue entry for a list of rewards.
    using GetAni = std::function<AniQueue::Ani(std::vector<RewardItem>)>;
    UICookResult(Random& random, AniQueue& aniQueue, GetAni getAni);
    ~UICookResult() override;

    Image* level;
    Label* leveltext;
    Node* content;
    std::vector<Label*> playerinteraction;
    Label* cookLevelText;
    Label* scoreText;
    Node* activePart;
    std::vector<CookFoodsItem*> childs;

    // Computes, shows and records the result of the mission's dish; false (nothing changed,
    // logged) when the mission names no dish of the tables.
    bool getScore();
    void onBtnClickNext();
    void onBtnClickClose();
    void clearChild();
    // The last result computed (tests, scripts' dump shows the labels).
    const CookScore& lastScore() const { return last_; }

protected:
    void onShow() override;
    void update(double dt) override;

private:
    Routine cookAward();
    Routine upgradeCard();
    void rebuildList();
    Random& random_;
    AniQueue& aniQueue_;
    GetAni getAni_;
    std::unique_ptr<CookFoodsItem> template_;
    CookScore last_;
    Node* stamp_;
    double revealT_ = 0;
};

}  // namespace tarvo
