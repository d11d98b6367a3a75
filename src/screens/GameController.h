#pragma once
// What the screen manager needs of the puzzle game controller (UIMgr::hrdBlockGame): it is
// active only while the play screen is the base screen, and restarts to load the mission's level.

namespace tarvo {

class GameController {
public:
    virtual ~GameController() = default;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    // Loads PlayerData::mission's level into a fresh stage.
    virtual void restart() = 0;
};

}  // namespace tarvo
