#pragma once
// The cooking result: shows what CookingProgress::finish did with the run it is handed (setRun:
// the gauges where the player stopped them and the marrow switch) on the dish just cooked (the
// scored ingredients, the three handling percentages, the score and the grade), presents the
// props and gold it paid through the animation queue and tells the server a new best. Rarely
// it also pays a refresh card (the cooking award); the first cooking of the tutorial dish opens
// the upgrade-card gift.
//
// Script names: uiCookResult/card/scoreText, /cookLevelText, /playerinteraction0..2 (fire,
// seasoning, time in percent), /leveltext, /content/row<j>/desc, /next, /close.

#include "platform/AniQueue.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "platform/Screen.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class CookFoodsItem;
struct GameContext;

class UICookResult final : public Screen {
public:
    // The standard reward tip as an animation-queue entry for a list of rewards.
    using GetAni = std::function<AniQueue::Ani(std::vector<RewardItem>)>;
    UICookResult(GameContext& ctx, GetAni getAni);
    ~UICookResult() override;

    Image* level;
    Label* leveltext;
    Node* content;
    std::vector<Label*> playerinteraction;
    Label* cookLevelText;
    Label* scoreText;
    Node* activePart;
    std::vector<CookFoodsItem*> rowItems;  // the shown ingredient rows

    // The cooking to finish when the screen shows next (the cooking screen hands it over).
    void setRun(const CookRun& run) { run_ = run; }
    // Finishes the cooking of the mission's dish with the run handed over and shows the outcome;
    // false (nothing changed, logged) when the mission names no dish of the tables.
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
    void showRows(const std::vector<CookOutcome::Row>& rows);
    GameContext& ctx_;
    GetAni getAni_;
    CookRun run_;
    std::unique_ptr<CookFoodsItem> template_;
    CookScore last_;
    Node* stamp_;
    double revealT_ = 0;
};

}  // namespace tarvo
