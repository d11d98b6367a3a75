#pragma once
// The game controller of puzzle play. It starts a level run (restart: intro, time bar, a fresh
// stage from the level's line), runs the countdown of the time bar that ends in the fail screen
// and the three hint markers, and ends the run when the stage reports the target out. Its parts
// live beside it: LevelRun holds the running level's state (steps, debuffs, the selected piece,
// the board's orientation); DragInput turns the pointer into piece selection, drags and moves
// once per frame, KeyPlay the keys into the same moves; PlayProps holds the buff props, the debuffs and the power-ups; Countdown the rules of
// the time bar and the hint markers; FinishRules what a finished run earns (stars, gold,
// freshness), which playFinishGame stores through Progress before it shows the pass screen once the
// stage reports the run finished (HrdBlockStage::step). PieceMoves settles every move. It
// lives in the game screen (UIGame) and is reached through UIMgr::hrdBlockGame (the
// GameController interface).

#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Widgets.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"
#include "flow/GameController.h"
#include "play/DragInput.h"
#include "play/KeyPlay.h"
#include "play/LevelRun.h"
#include "play/PieceMoves.h"
#include "play/PlayContext.h"
#include "play/PlayProps.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class Block;
class HrdBlockStage;
class Prop;

class HrdBlockGame : public Node, public GameController {
public:
    explicit HrdBlockGame(const PlayContext& ctx);
    ~HrdBlockGame() override;

    // Configured objects (built by the constructor).
    Node* content = nullptr;        // the board view; its rotation is the board orientation
    Slider* progress = nullptr;     // the time bar
    Node* chiliMarker = nullptr;
    Node* gameContent = nullptr;    // intro and power-up animations
    Node* sugarContent = nullptr;
    std::array<Node*, 2> waterContent{};
    Node* fxLayer = nullptr;        // prop effects
    std::array<Node*, 3> propTips{};  // the markers over the ice prop, the hint button, the water prop
    // The controls the markers point at (the play screen's, in propTips' order): a marker shows
    // only while its control is shown; none is set, none shows.
    void setMarkedControls(std::array<const Node*, 3> controls) { markedControls_ = controls; }

    // State.
    HrdBlockStage* stage = nullptr;
    LevelFile parseLevelData;
    BlockLogic::Layout initLayout;
    bool gaming = true;
    Node::Ref iceAni;

    // The running level's steps, debuffs, selection, orientation and input hold.
    LevelRun& run() { return run_; }
    const LevelRun& run() const { return run_; }

    // The generator of prop placement; the game's own when wired, else one seeded from the clock.
    void setRandom(Random* r) { random_ = r; }
    void attach(Random& random, const std::filesystem::path& levelFile) override;
    Random& random() { return random_ ? *random_ : own_; }
    // Reads the level file (data/levels.txt of the data folder); false when it cannot be read.
    bool loadLevels(const std::string& path);

    // GameController
    void setActive(bool a) override { active_ = a; }
    bool isActive() const override { return active_; }
    void restart() override;
    void startGame(int country, int menu, int item) override;

    HrdBlockStage* getBlockState() const { return stage; }
    // What the play screen's buttons and keys do to the board; each ends the move being made by
    // keys first. A hint step (autoFinish, also salt's), undo, redo, a power-up (0 sugar, 1 salt,
    // 2 water, 3 ice).
    void autoFinish();
    void undo();
    void redo();
    void usePowerUp(int item);
    void resetInitLayout() override;
    int steps() const override { return run_.steps(); }
    int bestSteps() const override { return run_.bestSteps(); }
    void resetSteps() override { run_.restoreSteps(0); }
    // Every move of a piece, by drag or by keys, is settled here.
    PieceMoves& moves() { return moves_; }
    // Stops the countdown; a resume still pending from before (the start delay's, the ice's) is
    // dropped, so the bar stays still until the game continues it.
    void pauseTiming() {
        gaming = false;
        ++resumeGen_;
    }
    // Starts the countdown after waitTime (and sets gaming); a chain that still ticks goes on
    // instead of a second one starting beside it.
    void continueTiming(double waitTime) override;
    void startTiming();
    bool timingAlive() const { return !chain_.expired(); }
    void playFinishGame();
    int isnotnagative() const { return run_.isnotnagative(); }
    // The board orientation: turned by 180 degrees (pepper) or normal. The view turns to it
    // smoothly over half a second; drags follow the board as it is drawn throughout.
    void setTurned(bool turned);
    // Star rating of a finished run against the level's best, with one step of tolerance for
    // every five claimed achievements (FinishRules::starsFor).
    static int starsFor(int curStep, int bestStep, int claimedAchievements);
    static double tickSeconds(int country);
    void storeStarAndCrown();

    // Props and debuffs.
    PlayProps& props() { return props_; }
    // A routine that calls fn after `seconds` of game time (start it with startRoutine).
    Routine afterSeconds(double seconds, std::function<void()> fn);

    // The message of the last level that could not be started, or "".
    const std::string& levelError() const { return levelError_; }

    // Keyboard play (KeyPlay): Tab, Shift+Tab and 1-9 choose a piece, the arrows slide it.
    bool onKey(const InputEvent& e) override { return keys_.onKey(e); }

protected:
    void update(double dt) override;
    void draw(Canvas& canvas) const override;

private:
    void beginAni();
    void updateHintMarkers();
    // The pass screen (or the campaign's) over the finished run, and its sound. A three-star pass
    // of a dish whose tip gift waits shows the excellent pass screen (uiPassExcellent) instead.
    void showFinish(int stars, bool campaign);
    bool excellentPass(int stars) const;
    Routine progressTiming();
    Routine resumeAfter(double waitTime, int gen);
    PlayContext ctx_;
    LevelRun run_;
    std::array<const Node*, 3> markedControls_{};
    PlayProps props_;
    PieceMoves moves_;
    DragInput input_;
    KeyPlay keys_;
    std::vector<Node::Ref> introAnis_;  // the level intro, removed when the next level starts
    bool active_ = false;
    Random* random_ = nullptr;
    Random own_{Random::clockSeed()};
    std::string levelError_;
    std::string bgPicture_;
    std::weak_ptr<int> chain_;  // the running countdown chain, if any
    int resumeGen_ = 0;         // a pending resume goes on only while this is unchanged
};

}  // namespace tarvo
