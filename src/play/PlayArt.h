#pragma once
// The look of puzzle play, drawn by code: wooden, bamboo and marble pieces, the board with its
// gate per cuisine, the kitchen behind it, the prop plates, the hint markers, the effect bursts
// and the timed animations of the intro, pepper, sugar, salt, water and ice.

#include "platform/Canvas.h"
#include "platform/AniCallback.h"

#include <string>

namespace tarvo {

class Drawables;

// Registers the play pictures ("block.wood.h2", "play.board.italy", ...) that are not yet in
// the drawable registry.
void registerPlayArt(Drawables& drawables);
// The board picture of a cuisine, from its dish-screen background name ("country.japan.bg").
std::string boardPictureFor(const std::string& countryBg);
// A piece's picture in its footprint (local box); the target wears its dish item on a tray.
void drawPiece(Canvas& c, const std::string& picture, Rect box, bool target);
// The board of w x h cells with its anchor cell (0, 0) at the origin, the gate in row gateRow.
void drawBoard(Canvas& c, const std::string& picture, int w, int h, int gateRow);
// The kitchen of a cuisine behind the board, and the board's shadow.
void drawGameBackground(Canvas& c, int country, bool campaign, Vec2 boardCentre);

// A short burst shown where a prop was taken or a debuff fired; removes itself.
class EffectBurst : public Node {
public:
    // picture: the prop's, drawn rising out of the burst ("" for none).
    EffectBurst(bool buff, std::string picture);

protected:
    void update(double dt) override;
    void draw(Canvas& c) const override;

private:
    bool buff_;
    std::string picture_;
    float t_ = 0;
};

// A bouncing hint bubble that points at the control worth using.
class HintMarker : public Node {
public:
    explicit HintMarker(std::string name) : Node(std::move(name)) {}

protected:
    void update(double dt) override { t_ += float(dt); }
    void draw(Canvas& c) const override;

private:
    float t_ = 0;
};

// The timed animations of play: an AniCallback (waits, calls back, removes itself) that draws
// its own moving picture.
class PlayAni : public AniCallback {
public:
    enum class Kind { Intro, Pepper, Sugar, SugarClear, Salt, Water, WaterSplash, Ice };
    PlayAni(Kind kind, std::string name);
    Kind kind() const { return kind_; }
    // The picture the pepper's animation shows over the board for its whole time: the stage
    // background of the level's country (the board turns beneath it).
    void setStage(std::string picture) { stage_ = std::move(picture); }
    const std::string& stage() const { return stage_; }

protected:
    void update(double dt) override;
    void draw(Canvas& c) const override;

private:
    Kind kind_;
    float t_ = 0;
    std::string stage_;
};

}  // namespace tarvo
