#pragma once
// What the screens ask of the puzzle game controller (UIMgr::hrdBlockGame), so that no screen
// needs to know the controller's class: it is active only while the play screen is the base
// screen, starts and restarts the mission's level, and holds or resumes the countdown.

#include <filesystem>

namespace tarvo {

class Random;

class GameController {
public:
    virtual ~GameController() = default;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    // Loads PlayerData::mission's level into a fresh stage.
    virtual void restart() = 0;
    // Makes (country, menu, item) the mission: outside the campaign the daily-attempt notice
    // opens, in the campaign the play screen at once.
    virtual void startGame(int country, int menu, int item) = 0;
    // The countdown goes on after `waitTime` seconds.
    virtual void continueTiming(double waitTime) = 0;
    // Puts the board back to the level's start position.
    virtual void resetInitLayout() = 0;
    // The running level's step count and its best.
    virtual int steps() const = 0;
    virtual int bestSteps() const = 0;
    // The running attempt starts over: its step count goes back to 0, the board stays.
    virtual void resetSteps() = 0;
    // The generator of prop placement and the level file (read once: later calls keep the lines
    // already read).
    virtual void attach(Random& random, const std::filesystem::path& levelFile) = 0;
};

}  // namespace tarvo
