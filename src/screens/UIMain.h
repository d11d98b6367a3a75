#pragma once
// The main screen, the hub the player returns to: normal play (the country screen), the campaign
// entrance, the shop, the achievements, the daily sign-in and the leaderboard. Once per run it
// shows the campaign entrance and opens the sign-in by itself when the player has not signed in
// today and has done the cooking tutorial; each time it is shown it plays the achievement banner
// for 6 s and opens the opening story on a new device; until the first drag of the tutorial each
// return here sets up the first level run with one salt.
// Script names: uiMain/start, /active (campaign entrance), /shop, /order, /achieve, /sign,
// /achieveAni, /title, /chef/name, /chef/level, /chef/stars, /chef/gold.

#include "platform/Clock.h"
#include "platform/Screen.h"

#include <functional>
#include <optional>
#include <string>

namespace tarvo {

struct GameContext;

class GameSvr;
class PlatformScoreService;
class UIOrder;

class UIMain final : public Screen, public Reset {
public:
    using ServerSource = std::function<GameSvr*()>;
    static constexpr double kAchieveAniSeconds = 6.0;
    static constexpr double kOrderCheckSeconds = 1.0;

    // scores may be null (no platform leaderboard): the totals are then not reported.
    UIMain(GameContext& ctx, PlatformScoreService* scores);

    Node* achieveAni;
    Button* activeEntrance;
    // Opens story i from its first page (the story pop-up's plot); while it is unset a new
    // player is asked for a name at once.
    std::function<void(int)> uiPlot;

    void reset() override;
    void onBtnClickStart();
    void onBtnClickActive();
    void onBtnClickShop();
    void onBtnClickOrder();
    void onBtnClickAchieve();
    void onBtnClickSign();
    // The leaderboard's page 0 and the player's own row, each into the leaderboard screen;
    // `done` hears whether the call and its answer were good.
    void getLeaderboard(std::function<void(bool)> done);
    void getGrade(std::function<void(bool)> done);
    void hasCompleted();
    static bool isOneDay(LocalTime t1, LocalTime t2);

protected:
    void onShow() override;
    void update(double dt) override;

private:
    void firstShow();
    Routine showAchieveAni();
    Routine waitAndShow();
    UIOrder* order() const;

    ServerSource gameSvr_;
    Clock& clock_;
    PlatformScoreService* scores_;
    Label* chefName_;
    Image* chefLevel_;
    Label* stars_;
    Label* gold_;
    bool started_ = false;
    // Whether both leaderboard calls succeeded, once both have answered.
    std::optional<bool> orderFetched_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
