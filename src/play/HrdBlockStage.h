#pragma once
// The board of one level run: one piece per block of the level's layout, the run's puzzle, the
// move history and the cached hint path. It detects the end of the run and slides the target
// out through the gate, performs hint steps, undo, redo and the reset to the start layout,
// turns the board for pepper, shows prop effects and holds the props lying on the board.
//
// The stage is a child of the board view (`content` of the game controller), offset so that the
// board's centre lies at the view's origin: turning the view by 180 degrees turns the board in
// place with every piece and prop on it.

#include "platform/Node.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/RecordHistory.h"
#include "flow/StageProbe.h"
#include "play/PlayContext.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class Block;
class HrdBlockGame;
class Prop;

class HrdBlockStage : public Node, public StageProbe {
public:
    HrdBlockStage(HrdBlockGame* game, const PlayContext& ctx);
    ~HrdBlockStage() override;

    HrdBlockGame* game = nullptr;
    Node* gate = nullptr;
    std::vector<std::string> stageBg;            // board picture per country
    // The stage background of the running level's country.
    std::string countryStage() const;
    std::vector<std::string> propItemBgs;        // buff prop pictures by item
    std::vector<std::string> propDebuffItemBgs;  // debuff prop pictures by item

    std::shared_ptr<BlockLogic> logic;
    std::optional<std::vector<BlockLogic::Layout>> autoLayout;
    int autoFinishStep = -1;
    std::vector<Block*> blocks;
    bool gameFinished = false;
    std::vector<Node::Ref> props;  // the props of the current placement (taken ones are gone)
    bool playLastMoveAni = false;
    float lastMoveAniTime = 0;
    Vec2 lastAniStartPos, lastAniTargetPos;
    RecordHistory recordHistory;
    std::set<std::pair<int, int>> propPosition;
    std::set<std::string> propItems;

    // Builds the board; false with a reason when a block of the level has no piece.
    bool init(const BlockLogic::Layout& initLayout, const std::string& sprTarget, int blockGroup,
              std::string* error = nullptr);
    bool isGameFinished() const { return gameFinished; }
    // What a frame of the run came to, for the controller that steps it.
    enum class Outcome { Playing, Finished };
    // One frame of the run's end: once the target rests at its gate (after a move, a hint or a
    // redo) the run is over (gameFinished: input stops) and the target slides out through the
    // gate; Finished on the frame the slide is done. The controller steps it first every frame.
    Outcome step(double dt);
    void autoFinish();
    void clearAutoFinishData() {
        autoLayout.reset();
        autoFinishStep = -1;
    }
    void recordState();
    void moveBack();
    void moveNext();
    void performRecord(const RecordHistory::Record* record);
    void resetInitLayout(const BlockLogic::Layout& initLayout);
    void stageRotate();
    void stageReRotate();
    int isnotnagative() const;
    // Shows a prop effect at a world position: a buff's (type true) or a debuff's.
    void effectDisplay(bool type, int item, Vec2 worldPos);
    void setRadomProp();
    // Puts one prop on cell (x, y) and marks the cell and the kind as used.
    Prop& placeProp(bool buff, int item, int x, int y);
    // The live props of the current placement.
    std::vector<Prop*> liveProps() const;

    // Board width and height in cells.
    int width() const;
    int height() const;
    // The piece or prop under a world point (pieces first), or null.
    Block* pieceAt(Vec2 world) const;
    Prop* propAt(Vec2 world) const;

    // StageProbe
    std::vector<std::pair<int, int>> blockCells() const override;
    bool finished() const override { return gameFinished; }
    Vec2 pieceCenter(int i) const override;
    Vec2 boardToWorld(Vec2 board) const override;

protected:
    void onShow() override;
    void draw(Canvas& canvas) const override;

private:
    PlayContext ctx_;
    bool targetAtGate() const;
    void notifyPlayGameFinished();
    Node* propLayer_ = nullptr;
    Node* blockLayer_ = nullptr;
    std::string bgPicture_;
};

}  // namespace tarvo
