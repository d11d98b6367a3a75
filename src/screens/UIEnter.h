#pragma once
// The loading screen, the first base screen. While its bar fills and tips rotate it fetches the
// player's record from the cloud server, keeps whichever copy has the larger save counter
// (the server's only when strictly newer, else the device's is uploaded), re-registers a named
// player and, when the bar reaches 100, opens the main screen. Without an answer the screen
// stays: the message pop-up tells so, the line "Cannot reach the kitchen server" stays beside
// the Retry control until a fetch succeeds, and Retry starts the fetch again. "Play offline",
// beside Retry, opens the main screen on the device's record: the fetch is tried again in the
// background (PlayerData's server loop) and the start-up's choice is made when it answers
// (RecordSync::playBeforeServerAnswers).
// Script names: uiEnter/progress (the bar), uiEnter/progressText, uiEnter/tipText, uiEnter/retry,
// uiEnter/offline, uiEnter/unreachable.

#include "platform/Screen.h"

#include <functional>
#include <string>

namespace tarvo {

struct GameContext;

class GameSvr;
class Random;

class UIEnter final : public Screen {
public:
    // The server calls of the moment (the root object may swap its HTTP client).
    using ServerSource = std::function<GameSvr*()>;
    static constexpr double kTipSeconds = 4.0;
    static constexpr double kStepSeconds = 0.1;

    explicit UIEnter(GameContext& ctx);

    Slider* progress;
    Label* progressText;
    Label* tipText;
    Button* retry;
    Button* offline;     // "Play offline", beside Retry
    Label* unreachable;  // shown from a failed fetch until one succeeds

    int progressValue() const { return progress_; }
    int tipIdx() const { return tipIdx_; }

    void onBtnClickRetry();
    // Opens the main screen on the device's record without waiting for the server (the
    // "Play offline" control; the game's --offline start).
    void playOffline();
    // The fetch's handlers.
    void onProgress(int v);
    void onSuccess(const std::string& body);
    void onFailure(const std::string& body);

protected:
    void update(double dt) override;

private:
    void begin();
    void fetch();
    void showTip();
    void setBar(int v);
    Routine barRoutine(int target);

    ServerSource gameSvr_;
    Random& random_;
    int progress_ = 0;
    float tipTime_ = 0;
    int tipIdx_ = 0;
    bool begun_ = false;
    bool fetching_ = false;
    bool playingOffline_ = false;  // the main screen is open; fetches go on unseen

private:
    GameContext& ctx_;
};

}  // namespace tarvo
