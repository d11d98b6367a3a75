/*
 * Paints the play screen's art from plain shapes: blocks, boards, stars, counters, backgrounds and
 * short effects. registerPlayArt puts named drawers into the registry, and drawPiece and drawBoard
 * ask the canvas for pictures by name and paint their own surroundings. The effect nodes keep no
 * particle state: a clock, t_, is the input from which draw computes positions and fading anew
 * each frame. Rectangles are given by centre and size, with y pointing up.
 */
#include "play/PlayArt.h"

#include "platform/Drawables.h"
#include "platform/Widgets.h"
#include "progress/Config.h"
#include "play/PlayHud.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr float kPi = 3.14159265f;

struct Material {
    Color base, light, dark, grain;
    enum class Pattern { Wood, Bamboo, Marble } pattern;
};

// Any group other than bamboo and marble falls through to wood, so an unknown name still yields a
// complete material.
Material materialOf(const std::string& group) {
    if (group == "bamboo")
        return {Color::rgb(0xB9C46A), Color::rgb(0xDCE39A), Color::rgb(0x7D8A37), Color::rgb(0x95A24A),
                Material::Pattern::Bamboo};
    if (group == "marble")
        return {Color::rgb(0xF3E6DA), Color::rgb(0xFFF8F0), Color::rgb(0xC9AE98), Color::rgb(0xD9A5A0),
                Material::Pattern::Marble};
    return {Color::rgb(0xC98A4B), Color::rgb(0xE3AC6C), Color::rgb(0x8A5528), Color::rgb(0xA8693A),
            Material::Pattern::Wood};
}

// A block of one material filling box (w x h in cells along its long axis).
void drawMaterialBlock(Canvas& c, const Material& m, Rect box) {
    // Radii, offsets and line widths are fractions of the short side, so a block two cells long
    // and one three cells long get the same corners and line weights at the same cell size.
    float side = std::min(box.size.x, box.size.y);
    float rad = side * 0.18f;
    // A square box counts as horizontal.
    bool horizontal = box.size.x >= box.size.y;
    c.fillRoundRect({box.center + Vec2{0.03f * side, -0.07f * side}, box.size}, rad, Theme::shadow);
    c.fillRoundRect(box, rad, m.dark);
    // The face is 0.07 of a side shorter than the box and raised by half of that, so the upper
    // edges meet and the dark body shows as a 0.07 lip below.
    Rect top{box.center + Vec2{0, 0.035f * side}, box.size - Vec2{0.04f * side, 0.07f * side}};
    c.fillRoundRect(top, rad * 0.9f, m.base);
    Rect hi{top.center + Vec2{0, horizontal ? top.size.y * 0.28f : 0}, {top.size.x * 0.9f, top.size.y * 0.22f}};
    // The highlight follows the long axis: a strip near the top of a lying block, near the left
    // edge of a standing one.
    if (!horizontal) hi = {top.center + Vec2{-top.size.x * 0.28f, 0}, {top.size.x * 0.22f, top.size.y * 0.9f}};
    c.fillRoundRect(hi, rad * 0.5f, m.light.withAlpha(150));
    float len = horizontal ? top.size.x : top.size.y;
    // From here on the details are placed by axis and across instead of x and y, so each pattern
    // is written once for both orientations.
    Vec2 axis = horizontal ? Vec2{1, 0} : Vec2{0, 1};
    Vec2 across = horizontal ? Vec2{0, 1} : Vec2{1, 0};
    float wide = horizontal ? top.size.y : top.size.x;
    switch (m.pattern) {
        case Material::Pattern::Wood:
            for (int i = -1; i <= 1; ++i) {
                // The three grain lines sit at -0.27, -0.05 and 0.17 of the width, and end at
                // 0.15, 0.25 and 0.35 of the length past the centre, which keeps them from looking
                // ruled.
                Vec2 off = across * (wide * 0.22f * float(i) - wide * 0.05f);
                Vec2 a = top.center + off - axis * (len * 0.4f);
                Vec2 b = top.center + off + axis * (len * (0.25f + 0.1f * float(i)));
                c.line(a, b, side * 0.025f, m.grain);
            }
            c.strokeCircle(top.center + axis * (len * 0.28f) + across * (wide * 0.12f), side * 0.07f, side * 0.02f,
                           m.grain);
            break;
        case Material::Pattern::Bamboo: {
            // Rounds the length to whole cells. A 3 x 1 box has a face 2.96 long, which gives 3
            // and so two bands, at -1/6 and +1/6 of the length; a block one cell long gets no
            // band.
            int knots = std::max(1, int(len / side + 0.5f));
            for (int k = 1; k < knots; ++k) {
                Vec2 p = top.center + axis * (len * (float(k) / float(knots) - 0.5f));
                c.line(p - across * (wide * 0.45f), p + across * (wide * 0.45f), side * 0.05f, m.dark);
            }
            c.line(top.center - axis * (len * 0.42f) + across * (wide * 0.18f),
                   top.center + axis * (len * 0.42f) + across * (wide * 0.18f), side * 0.02f, m.grain);
            break;
        }
        case Material::Pattern::Marble:
            c.line(top.center - axis * (len * 0.4f) - across * (wide * 0.2f), top.center + across * (wide * 0.1f),
                   side * 0.02f, m.grain);
            // Starts where the previous vein ended, so the two read as one bent line; the fainter
            // third vein branches off beside it.
            c.line(top.center + across * (wide * 0.1f), top.center + axis * (len * 0.38f) - across * (wide * 0.15f),
                   side * 0.015f, m.grain);
            c.line(top.center + axis * (len * 0.05f), top.center + axis * (len * 0.2f) + across * (wide * 0.3f),
                   side * 0.012f, m.grain.withAlpha(160));
            break;
    }
    // Two pegs near the ends.
    for (int e : {-1, 1}) {
        // The inset from the end is measured in sides, not in lengths, so pegs stay equally close
        // to the ends of short and long blocks.
        Vec2 p = top.center + axis * (float(e) * (len / 2 - side * 0.22f)) - across * (wide * 0.2f);
        c.fillCircle(p, side * 0.045f, m.dark);
    }
}

struct BoardLook {
    Color frame, frameDark, tileA, tileB;
};

// Matches a part of the picture name, so both a registered board name and a longer name containing
// the word find their colours. Names without a match, play.board.italy among them, get the brown
// look at the end.
BoardLook boardLookOf(const std::string& pic) {
    if (pic.find("japan") != std::string::npos)
        return {Color::rgb(0x6B4A2E), Color::rgb(0x4A321D), Color::rgb(0xD8D3A0), Color::rgb(0xCBC58C)};
    if (pic.find("france") != std::string::npos)
        return {Color::rgb(0x5B6E8C), Color::rgb(0x3D4B63), Color::rgb(0xF1ECE2), Color::rgb(0xDCE5F0)};
    if (pic.find("campaign") != std::string::npos)
        return {Color::rgb(0x9E2B25), Color::rgb(0x6E1C18), Color::rgb(0xF4F1EA), Color::rgb(0xE2EEE6)};
    return {Color::rgb(0x8B5A2B), Color::rgb(0x5E3B1A), Color::rgb(0xF0C9A0), Color::rgb(0xE5B383)};
}

// A drawer already registered under the name wins, which makes a second registration harmless to
// it. Art meant to replace these shapes must therefore be added first.
void addIfMissing(Drawables& d, const std::string& name, Drawables::Draw fn) {
    if (!d.has(name)) d.add(name, std::move(fn));
}

}  // namespace

// Declared ahead because registerPlayArt calls it before its definition, which follows drawStar
// further down.
void registerPlayArtExtras(Drawables& d);

void registerPlayArt(Drawables& drawables) {
    Drawables* d = &drawables;
    for (const char* g : {"wood", "bamboo", "marble"}) {
        // Builds twelve names such as block.wood.h2. The shape suffix does not reach the drawer,
        // since drawMaterialBlock reads the orientation from the rectangle it is given.
        for (const char* t : {"h2", "h3", "v2", "v3"}) {
            std::string group = g;
            addIfMissing(*d, std::string("block.") + g + "." + t,
                         [group](Canvas& c, Rect r) { drawMaterialBlock(c, materialOf(group), r); });
        }
    }
    for (const char* b : {"play.board.italy", "play.board.japan", "play.board.france", "campaign.stage.bg"}) {
        std::string name = b;
        addIfMissing(*d, name, [name](Canvas& c, Rect r) {
            BoardLook l = boardLookOf(name);
            // Only the light ground is filled here; drawBoard adds the frame around it and the
            // darker squares on top.
            c.fillRoundRect(r, 0.2f, l.tileA);
        });
    }
    registerPlayArtExtras(*d);
}

namespace {
// Ten corners 36 degrees apart alternate between the outer radius and 0.45 of it. Starting at a
// quarter turn puts the first tip straight up.
void drawStar(Canvas& c, Rect r, Color fill, Color edge) {
    float R = std::min(r.size.x, r.size.y) / 2, rr = R * 0.45f;
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + float(i) * kPi / 5;
        float rad = i % 2 ? rr : R;
        pts.push_back(r.center + Vec2{rad * std::cos(a), rad * std::sin(a)});
    }
    c.fillPolygon(pts, edge);
    // The same corners pulled in to 78 percent are filled again, and the edge colour left outside
    // them becomes the rim.
    for (auto& p : pts) p = r.center + (p - r.center) * 0.78f;
    c.fillPolygon(pts, fill);
}
}  // namespace

void registerPlayArtExtras(Drawables& d) {
    addIfMissing(d, "play.star", [](Canvas& c, Rect r) { drawStar(c, r, Theme::butter, Color::rgb(0xD08A1E)); });
    addIfMissing(d, "play.star.empty",
                 [](Canvas& c, Rect r) { drawStar(c, r, Color::rgb(0xEAD9C0), Color::rgb(0xC9B8A6)); });
    addIfMissing(d, "play.count.have", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillCircle(r.center, s, Theme::leafDark);
        // Covers 85 percent of the radius, leaving the darker disc as a rim.
        c.fillCircle(r.center, s * 0.85f, Theme::leaf);
    });
    addIfMissing(d, "play.count.none", [](Canvas& c, Rect r) {
        float s = std::min(r.size.x, r.size.y) / 2;
        c.fillCircle(r.center, s, Theme::tomatoDark);
        c.fillCircle(r.center, s * 0.85f, Theme::tomato);
    });
}

// The returned names must match those registerPlayArt registers and the words boardLookOf looks
// for. A background naming neither japan nor france gets the Italian board.
std::string boardPictureFor(const std::string& countryBg) {
    if (countryBg.find("japan") != std::string::npos) return "play.board.japan";
    if (countryBg.find("france") != std::string::npos) return "play.board.france";
    return "play.board.italy";
}

void drawPiece(Canvas& c, const std::string& picture, Rect box, bool target) {
    // Trims 0.04 from each edge: a 2 x 1 piece is drawn 1.92 x 0.92, so pieces in neighbouring
    // cells keep a gap of 0.08.
    Rect inner{box.center, box.size - Vec2{0.08f, 0.08f}};
    if (target) {
        // A glazed serving board carrying the dish item.
        float side = std::min(inner.size.x, inner.size.y);
        c.fillRoundRect({inner.center + Vec2{0.03f, -0.07f}, inner.size}, side * 0.22f, Theme::shadow);
        c.fillRoundRect(inner, side * 0.22f, Theme::tomatoDark);
        Rect top{inner.center + Vec2{0, 0.035f}, inner.size - Vec2{0.05f, 0.08f}};
        c.fillRoundRect(top, side * 0.2f, Theme::tomato);
        c.fillRoundRect({top.center + Vec2{0, top.size.y * 0.3f}, {top.size.x * 0.85f, top.size.y * 0.16f}},
                        side * 0.06f, Color::rgb(0xF28C6E, 170));
        for (int e : {-1, 1})
            c.fillCircle(top.center + Vec2{float(e) * (top.size.x / 2 - side * 0.2f), 0}, side * 0.07f,
                         Theme::tomatoDark);
        // The item is drawn in a square sized by the short side, so its picture is not stretched
        // along a longer target piece.
        Rect tray{top.center, {side * 0.92f, side * 0.92f}};
        c.picture(picture, tray);
        return;
    }
    c.picture(picture, inner);
}

// Works in cell units from the board's corner: cell (0, 0) has its centre at (0.5, 0.5). The
// layers go from back to front, frame, picture, squares, edge, gate, and the gate comes last
// because it paints over the frame.
void drawBoard(Canvas& c, const std::string& picture, int w, int h, int gateRow) {
    BoardLook l = boardLookOf(picture);
    float fw = float(w), fh = float(h);
    Vec2 mid{fw / 2, fh / 2};
    float border = 0.28f;
    c.fillRoundRect({mid, {fw + 2 * border, fh + 2 * border}}, 0.35f, l.frameDark);
    c.fillRoundRect({mid + Vec2{0, 0.04f}, {fw + 2 * border - 0.08f, fh + 2 * border - 0.1f}}, 0.32f, l.frame);
    c.picture(picture, {mid, {fw, fh}});
    // Only squares with an odd x + y are painted; the others let the board picture show through
    // and complete the checker pattern.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if ((x + y) % 2)
                c.fillRoundRect({{float(x) + 0.5f, float(y) + 0.5f}, {0.96f, 0.96f}}, 0.08f, l.tileB);
    c.strokeRoundRect({mid, {fw, fh}}, 0.2f, 0.05f, l.frameDark.withAlpha(120));
    // A row outside 0 to h - 1, such as -1, draws a closed frame with no gate.
    if (gateRow >= 0 && gateRow < h) {
        // The gate: an opening in the right side of the frame with arrows showing the way out.
        Rect gap{{fw + border / 2, float(gateRow) + 0.5f}, {border + 0.1f, 0.9f}};
        c.fillRect(gap, l.tileA);
        for (int k = 0; k < 2; ++k) {
            // On a board 6 wide the arrows begin at x 6.35 and 6.65, past the frame, which ends at
            // 6.28.
            float x = fw + 0.35f + 0.3f * float(k);
            float y = float(gateRow) + 0.5f;
            c.fillPolygon({{x, y + 0.2f}, {x + 0.2f, y}, {x, y - 0.2f}, {x + 0.07f, y}}, Theme::butter);
        }
    }
}

// The campaign look takes precedence over the country. Only countries 1 and 2 have their own
// branch; any other number gets the checked cloth.
void drawGameBackground(Canvas& c, int country, bool campaign, Vec2 centre) {
    Rect all{{0, 0}, {7.4f, 14.f}};
    if (campaign) {
        c.fillRectGradient(all, Color::rgb(0x2F5D50), Color::rgb(0x1E3B33));
        for (int i = 0; i < 24; ++i) {
            // Multiplying the index and wrapping it scatters the dots without a random generator,
            // so they stay put from frame to frame. For i = 6, 8.22 wraps to 1.22 and x is -2.28.
            float x = -3.5f + std::fmod(float(i) * 1.37f, 7.f);
            float y = -6.f + std::fmod(float(i) * 2.31f, 12.f);
            c.fillCircle({x, y}, 0.05f + 0.03f * float(i % 3), Color{255, 255, 255, 170});
        }
    } else if (country == 1) {
        c.fillRectGradient(all, Color::rgb(0xFBE3E4), Color::rgb(0xF1C7C9));
        for (int i = 0; i < 14; ++i) {
            float x = -3.4f + std::fmod(float(i) * 1.91f, 6.8f);
            float y = -6.f + std::fmod(float(i) * 3.07f, 12.f);
            for (int p = 0; p < 5; ++p) {
                // Five petals 72 degrees apart around the flower's centre, which is painted after
                // them.
                float a = float(p) * 2 * kPi / 5;
                c.fillCircle({x + 0.1f * std::cos(a), y + 0.1f * std::sin(a)}, 0.08f, Color::rgb(0xF4A6B5, 170));
            }
            c.fillCircle({x, y}, 0.04f, Color::rgb(0xE9707F));
        }
    } else if (country == 2) {
        c.fillRectGradient(all, Color::rgb(0xE5EEF8), Color::rgb(0xC9D8EA));
        for (int i = -4; i <= 4; ++i) c.fillRect({{float(i) * 0.9f, 0}, {0.3f, 14.f}}, Color{255, 255, 255, 70});
    } else {
        c.fillRectGradient(all, Color::rgb(0xFCE3C0), Color::rgb(0xF3C58E));
        // A checked tablecloth under the board.
        for (int x = -4; x < 4; ++x)
            for (int y = -8; y < 8; ++y)
                if ((x + y) % 2 == 0) c.fillRect({{float(x) + 0.5f, float(y) * 0.9f}, {1.f, 0.9f}}, Color::rgb(0xE2583E, 38));
    }
    // The board's soft shadow on the table.
    c.fillRoundRect({centre + Vec2{0.1f, -0.25f}, {7.0f, 7.0f}}, 0.5f, Color::rgb(0x3A2110, 45));
}

// --- EffectBurst ---

EffectBurst::EffectBurst(bool buff, std::string picture)
    : Node("effect"), buff_(buff), picture_(std::move(picture)) {}

void EffectBurst::update(double dt) {
    t_ += float(dt);
    // The burst removes itself after 0.9 seconds, so whoever adds it needs no cleanup; draw uses
    // the same length for its fade.
    if (t_ >= 0.9f) remove();
}

void EffectBurst::draw(Canvas& c) const {
    // Clamped because the last frame can run past 0.9 seconds, and a negative alpha must not reach
    // the uint8_t conversion below.
    float f = std::min(t_ / 0.9f, 1.f);
    uint8_t a = uint8_t(255 * (1 - f));
    Color ring = buff_ ? Theme::butter.withAlpha(a) : Theme::tomato.withAlpha(a);
    c.strokeCircle({0, 0}, 0.3f + 0.9f * f, 0.08f, ring);
    for (int i = 0; i < 8; ++i) {
        float ang = float(i) * kPi / 4;
        // The sparks travel from radius 0.3 to 1.4 while the ring only reaches 1.2, so they
        // overtake it as both fade.
        Vec2 p{std::cos(ang) * (0.3f + 1.1f * f), std::sin(ang) * (0.3f + 1.1f * f)};
        c.fillCircle(p, 0.07f * (1 - f) + 0.02f, ring);
    }
    if (!picture_.empty()) {
        // Multiplies the opacity already in force, so a fade applied from outside still counts.
        // The picture is the last thing drawn.
        c.setOpacity(c.opacity() * (1 - f));
        float s = 0.7f + 0.5f * f;
        c.picture(picture_, {{0, 0.3f * f}, {s, s}});
    }
}

// --- HintMarker ---

void HintMarker::draw(Canvas& c) const {
    // Bobs 0.08 up and down, a little over one second per cycle.
    float bob = 0.08f * std::sin(t_ * 6.f);
    Vec2 p{0, bob};
    // The pointer's tip lies 0.36 below the centre; the disc painted next hides its base, so both
    // look like one pin.
    c.fillPolygon({p + Vec2{-0.12f, -0.18f}, p + Vec2{0.12f, -0.18f}, p + Vec2{0, -0.36f}}, Theme::tomato);
    c.fillCircle(p, 0.26f, Theme::tomato);
    c.fillCircle(p, 0.2f, Theme::butter);
    c.text("!", p, 0.3f, Theme::tomatoDark, Align::Center, true);
}

// --- PlayAni ---

PlayAni::PlayAni(Kind kind, std::string name) : AniCallback(std::move(name), Vec2{2.4f, 2.4f}), kind_(kind) {
    // Only the intro animates the background in update, so the other kinds hide it.
    if (kind != Kind::Intro) bg().hide();
    // Salt fixes its own duration here; draw reads it back through waitTime() to scale the fade.
    if (kind == Kind::Salt) setWaitTime(0.8);
}

void PlayAni::update(double dt) {
    t_ += float(dt);
    if (kind_ == Kind::Intro) {
        // The intro grows for 0.35 seconds, holds, then leaves from 1.1 to 1.5. At 1.3 seconds out
        // is 0.5, so the scale is 0.75 and the opacity 0.5.
        float grow = std::min(t_ / 0.35f, 1.f);
        float out = t_ > 1.1f ? (t_ - 1.1f) / 0.4f : 0.f;
        // Subtracting the node's own position keeps the background on the board's centre wherever
        // the node is placed.
        bg().setPosition(Vec2{0, 0.55f} - position());
        // The lower limit keeps the scale above zero at the first instant, when grow is still 0,
        // and long after the end, when the formula would turn negative.
        bg().setScale(std::max(0.01f, grow * (1 - out * 0.5f)));
        bg().setOpacity(std::clamp(1 - out, 0.f, 1.f));
    }
}

void PlayAni::draw(Canvas& c) const {
    const Vec2 board{0, 0.55f};
    float w = float(waitTime());
    // The share of the duration that has passed, from 0 to 1. A duration of zero counts as
    // finished instead of dividing by it.
    float f = w > 0 ? std::min(t_ / w, 1.f) : 1.f;
    // Clamps before converting, so the ramps below may run under 0 or over 1 without leaving the
    // range of a byte.
    auto fade = [](float x) { return uint8_t(255 * std::clamp(x, 0.f, 1.f)); };
    switch (kind_) {
        case Kind::Intro: {
            // The dish item arrives on a plate in the board's middle.
            float grow = std::min(t_ / 0.35f, 1.f);
            // Same times as in update; change them together, or the plate and the background drift
            // apart.
            float out = t_ > 1.1f ? (t_ - 1.1f) / 0.4f : 0.f;
            uint8_t a = fade(1 - out);
            c.fillCircle(board - position(), 1.6f * grow, Color::rgb(0xFFF4E0, a));
            c.strokeCircle(board - position(), 1.6f * grow, 0.1f, Theme::wood.withAlpha(a));
            c.strokeCircle(board - position(), 1.25f * grow, 0.04f, Theme::butter.withAlpha(a));
            break;
        }
        case Kind::Pepper: {
            // A bell pepper spins the board around.
            uint8_t a = fade(std::min(f * 4, (1 - f) * 4));
            if (!stage_.empty()) {
                // The country's stage covers the board while it turns (in and out in a tenth each).
                const float o = c.opacity();
                // The smaller of the two ramps gives a fade at both ends: half at f = 0.05, full
                // from 0.1 to 0.9, half again at 0.95.
                c.setOpacity(o * std::clamp(std::min(f * 10, (1 - f) * 10), 0.f, 1.f));
                c.picture(stage_, {board, {7.2f, 7.2f}});
                // Put back before the shade and the dots, which carry their own alpha, and before
                // the pepper multiplies the opacity by its own fade.
                c.setOpacity(o);
            }
            c.fillRoundRect({board, {7.2f, 7.2f}}, 0.5f, Color::rgb(0x3A2110, uint8_t(a / 3)));
            float ang = f * 2 * kPi;
            for (int i = 0; i < 10; ++i) {
                // Ten dots 0.18 radians apart, shrinking from radius 0.18 to 0.072, make one full
                // turn over the animation.
                float t = ang + float(i) * 0.18f;
                c.fillCircle(board + Vec2{2.4f * std::cos(t), 2.4f * std::sin(t)}, 0.18f - 0.012f * float(i),
                             Theme::leaf.withAlpha(a));
            }
            c.setOpacity(c.opacity() * float(a) / 255.f);
            c.picture("emoji:🫑", {board, {1.8f, 1.8f}});
            break;
        }
        case Kind::Sugar:
        case Kind::SugarClear: {
            // Fades in over the first fifth of the duration and out over the last.
            uint8_t a = fade(std::min(f * 5, (1 - f) * 5));
            for (int i = 0; i < 18; ++i) {
                float x = -3.2f + std::fmod(float(i) * 1.71f, 6.4f);
                // Each cube falls from 4 to -3.5 above the board's centre and wraps back to the
                // top. The four speeds, 2.2 to 2.8, and the shifted starts keep the cubes from
                // falling in rows.
                float y = 4.f - std::fmod(t_ * (2.2f + 0.2f * float(i % 4)) + float(i) * 0.7f, 7.5f);
                // Both kinds share the whole animation and differ only in the colour of the cubes.
                Color col = kind_ == Kind::Sugar ? Color{255, 255, 255, a} : Color::rgb(0xF9C6D8, a);
                c.fillRoundRect({board + Vec2{x, y}, {0.22f, 0.22f}}, 0.05f, col);
                c.strokeRoundRect({board + Vec2{x, y}, {0.22f, 0.22f}}, 0.05f, 0.02f, Color::rgb(0xE7C9A0, a));
            }
            c.setOpacity(c.opacity() * float(a) / 255.f);
            c.picture("emoji:🍬", {board + Vec2{0, 0.2f * std::sin(t_ * 4)}, {1.5f, 1.5f}});
            break;
        }
        case Kind::Salt: {
            // Stays opaque for the first two thirds, then fades: at f = 0.9 the alpha is 0.3 of
            // full.
            uint8_t a = fade((1 - f) * 3);
            for (int i = 0; i < 14; ++i) {
                float x = -1.f + std::fmod(float(i) * 0.37f, 2.f);
                // No wrapping here: the grains fall once, at speeds 3, 4 and 5, so after 0.8
                // seconds they are between 0.1 and -1.5.
                float y = 2.5f - t_ * (3.f + float(i % 3));
                c.fillCircle(board + Vec2{x, y}, 0.05f, Color{255, 255, 255, a});
            }
            c.setOpacity(c.opacity() * float(a) / 255.f);
            c.picture("emoji:🧂", {board + Vec2{0.1f * std::sin(t_ * 30), 2.9f}, {1.f, 1.f}});
            break;
        }
        case Kind::Water: {
            // Drops fall onto the time bar.
            Vec2 bar = PlayHud::timeBar;
            for (int i = 0; i < 6; ++i) {
                float x = -2.f + 0.8f * float(i);
                // From above the bar down onto it, over and over.
                float y = 1.8f - std::fmod(t_ * 2.5f + float(i) * 0.3f, 1.6f);
                c.fillCircle(bar + Vec2{x, y}, 0.12f, Color::rgb(0x5AB0E8, 210));
                c.fillPolygon({bar + Vec2{x - 0.1f, y + 0.02f}, bar + Vec2{x + 0.1f, y + 0.02f}, bar + Vec2{x, y + 0.25f}},
                              Color::rgb(0x5AB0E8, 210));
            }
            break;
        }
        case Kind::WaterSplash: {
            uint8_t a = fade(1 - f);
            // Drawn around the node's own origin, unlike the drops and the frost, which use
            // PlayHud::timeBar. Over the run this outline widens from 4.9 to 5.9 and the next from
            // 5.1 to 7.1.
            c.strokeRoundRect({{0, 0}, {4.9f + f, 0.5f + f * 0.6f}}, 0.3f, 0.07f, Color::rgb(0x5AB0E8, a));
            c.strokeRoundRect({{0, 0}, {5.1f + 2 * f, 0.7f + f}}, 0.35f, 0.04f, Color::rgb(0x9AD3F5, a));
            break;
        }
        case Kind::Ice: {
            // Frost over the time bar and the corners of the board while the clock stands still.
            float pulse = 0.5f + 0.5f * std::sin(t_ * 3);
            // These ramps run in seconds, not in shares of the duration: a third of a second to
            // appear and the last half second to vanish, however long the freeze lasts.
            uint8_t a = fade(std::min(t_ * 3, (w - t_) * 2));
            Vec2 bar = PlayHud::timeBar;
            c.fillRoundRect({bar, {5.0f, 0.6f}}, 0.3f, Color::rgb(0xCDEBFA, uint8_t(a * 0.6f)));
            c.strokeRoundRect({bar, {5.0f, 0.6f}}, 0.3f, 0.06f, Color::rgb(0x8CCBEB, a));
            for (int i = 0; i < 4; ++i) {
                // The low bit of i picks left or right and the next bit bottom or top: 0 is the
                // lower left corner, 3 the upper right.
                Vec2 corner = board + Vec2{(i % 2 ? 1.f : -1.f) * 3.2f, (i / 2 ? 1.f : -1.f) * 3.2f};
                for (int k = 0; k < 3; ++k) {
                    float ang = float(k) * kPi / 3;
                    Vec2 d{0.3f * std::cos(ang), 0.3f * std::sin(ang)};
                    // Each stroke runs through the corner point, so three of them 60 degrees apart
                    // make a flake with six arms.
                    c.line(corner - d, corner + d, 0.05f, Color::rgb(0xE9F7FF, a));
                }
            }
            c.setOpacity(c.opacity() * float(a) / 255.f);
            // The pulse lets the cube's size swing between 0.7 and 0.8.
            c.picture("emoji:🧊", {bar + Vec2{2.75f, 0}, {0.7f + 0.1f * pulse, 0.7f + 0.1f * pulse}});
            break;
        }
    }
}

}  // namespace tarvo
