#pragma once
// Level progression: which level to start next, whether a dish is open, how far it is passed.
// Levels are addressed by (country, menu, menu item); every start goes through
// UIMgr::startGame, which fills the mission and shows the attempt notice (or, in the campaign,
// the play screen at once). It works on the tables, the record's progress and the screen table
// it is given; a screen makes one from its context when it asks (`HrdUtil(ctx_).starsOf(...)`).

namespace tarvo {

class Config;
class Progress;
class UIMgr;
struct GameContext;

class HrdUtil {
public:
    HrdUtil(const Config& config, const Progress& progress, UIMgr& ui) : config_(config), progress_(progress), ui_(ui) {}
    explicit HrdUtil(const GameContext& ctx);

    // Starts the item after (c, m, i). At the last item of a dish that is not its country's last
    // dish the same item starts again; at the last item of a country's last dish the next
    // country's first item starts (when that dish is open); after the last country nothing.
    void startNextLevel(int icountry, int imenu, int imenuItem);
    // Next on a pass screen: the item after (c, m, i) while the dish still has an item without a
    // star, else back to the dish screen (the dish is complete: cooking, or the next dish).
    void continueAfterPass(int icountry, int imenu, int imenuItem);
    // The mirror image of startNextLevel.
    void startPrevLevel(int icountry, int imenu, int imenuItem);
    // Whether dish m of country c is closed: the first dish never is; any other is closed while
    // an item of the dish before it has no star (Progress::dishPlayable, beside the country
    // screen's stricter rule).
    bool isCountryMenuLocked(int icountry, int imenu) const;
    // Starts the first item of the dish without a star, or else its last item.
    void startNextUnlockLevel(int icountry, int imenu);
    // Starts the first item of the country without a star, or else the last item of its last dish.
    void startNextUnlockLevel(int icountry);
    // 0: some item has no star; 1: every item passed; 2: every item has three stars.
    int getMenuPassLevel(int country, int menu) const;

    // Stars of an item in the save record (0 when the record has no entry for it).
    int starsOf(int country, int menu, int item) const;
    // Item count of a dish in the configuration (0 when there is no such dish).
    int itemCount(int country, int menu) const;
    int dishCount(int country) const;
    int countryCount() const;

private:
    const Config& config_;
    const Progress& progress_;
    UIMgr& ui_;
};

}  // namespace tarvo
