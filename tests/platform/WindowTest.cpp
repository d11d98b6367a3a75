// The window's picture and input: the letterboxed 9:16 picture at any size and the pointer
// mapped through it, frames drawn only when the picture changed, keys, the wheel and hover.

#include "platform/DialogCard.h"
#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowPointer.h"
#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// A scene drawn offscreen as a window draws it: every frame whose picture changed.
struct Drawn {
    // The engine owns the backend; this is only a way to look at its pixels. It is declared before
    // engine because make() fills it while engine is being constructed.
    HeadlessBackend* backend;
    Engine engine;
    explicit Drawn(int w = 540, int h = 960) : engine(make(w, h, backend)) {}
    // Passes ownership out through the return value and leaves a plain pointer in out, which stays
    // valid as long as the engine keeps the backend.
    static std::unique_ptr<Backend> make(int w, int h, HeadlessBackend*& out) {
        auto b = std::make_unique<HeadlessBackend>(w, h, true);
        out = b.get();
        return b;
    }
    // Runs n frames of the engine whether or not they draw; drawn() tells how many of them did.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    uint64_t drawn() const { return engine.frameStats().drawnFrames(); }
};

// Compares red, green and blue only, each allowed to be off by at most 11, so smoothing or
// rounding in the drawing does not fail a test.
bool near(Color a, Color b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; }

// Uses one world-to-pixel mapping for both drawing and input: a pixel is first checked for the
// button's colour and then pressed. Windows with bars go on to check that a press on a bar is
// dropped and that a hold begun on the picture can still end over one.
TEST(Letterbox, ClicksAtAButtonsDrawnPlacePressItAndClicksOnABarPressNothing) {
    struct Case {
        int w, h;
        Vec2 bar;  // a pixel on a bar over the edge button's far part, or {-1, -1} when the window is 9:16
    };
    // The picture is the largest centred 9:16 area. At 720x720 it is 405 wide, from x = 157.5 to
    // 562.5, so 609 is on the right bar. One world unit is 720 / 13 = 55.4 pixels there, and the
    // edge button reaches 1.5 units or 83 pixels past the corner, so it would cover that pixel if
    // it were not cut. In 600x1400 the bars are above and below: the picture ends near y = 1233
    // and the pixel is at 1300.
    const std::vector<Case> cases = {
        {540, 960, {-1, -1}}, {720, 720, {609, 692}}, {1280, 720, {900, 700}}, {600, 1400, {500, 1300}}, {1080, 1920, {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Drawn s(c.w, c.h);
        int clicks = 0, edgeClicks = 0;
        auto& b = s.engine.root().make<Button>("cook", "Cook", Vec2{2.0f, 0.8f}, Theme::leaf);
        b.setPosition({1.2f, -3.0f});
        b.onClick = [&] { ++clicks; };
        // A button that reaches past the picture's corner: a press on the bar beside it must not hit it.
        auto& edge = s.engine.root().make<Button>("edge", "", Vec2{3.0f, 3.0f}, Theme::tomato);
        // Centred on the picture's bottom-right corner, so only a quarter of the 3 by 3 button is
        // inside the picture.
        edge.setPosition({View::kWorldWidth / 2, -View::kWorldHeight / 2});
        edge.onClick = [&] { ++edgeClicks; };
        // A frame has to run before the pixels are read, since nothing is drawn until then.
        s.frames(1);
        const View& v = s.engine.view();
        EXPECT_FLOAT_EQ(v.worldHeight(), 13.0f);

        Vec2 px = v.worldToScreen(b.toWorld({-0.6f, 0.05f}));
        EXPECT_TRUE(near(s.backend->pixel(int(px.x), int(px.y)), Theme::leaf)) << "the button is drawn there";
        WindowPointer pointer;
        pointer.down(s.engine.input(), v, px);
        pointer.up(s.engine.input(), v, px);
        // Press and release were both queued before these frames, so a click that fits between two
        // frames must still count once.
        s.frames(2);
        EXPECT_EQ(clicks, 1);

        // A 9:16 window has no bars, so the rest does not apply to it.
        if (c.bar.x < 0) continue;
        EXPECT_TRUE(near(s.backend->pixel(int(c.bar.x), int(c.bar.y)), Theme::woodDark))
            << "a bar in the dark colour: the button reaching past the picture is cut at its edge";
        EXPECT_FALSE(v.inPicture(c.bar));
        pointer.down(s.engine.input(), v, c.bar);
        s.frames(1);
        EXPECT_FALSE(s.engine.pointer().held) << "the press on the bar reached the game";
        // The release after a refused press must not click either. The same WindowPointer is used
        // on, so a refused press must not stop it from taking the next one.
        pointer.up(s.engine.input(), v, c.bar);
        s.frames(2);
        EXPECT_EQ(edgeClicks, 0);
        // A press on the picture that is dragged over a bar still ends there.
        Vec2 corner = v.worldToScreen({View::kWorldWidth / 2 - 0.3f, -View::kWorldHeight / 2 + 0.3f});
        // This point is 0.3 units inside the corner, so the press is accepted. If the later
        // release over the bar were dropped like a press there, the game would go on believing the
        // pointer is held.
        pointer.down(s.engine.input(), v, corner);
        s.frames(1);
        EXPECT_TRUE(s.engine.pointer().held);
        pointer.move(s.engine.input(), v, c.bar);
        pointer.up(s.engine.input(), v, c.bar);
        s.frames(2);
        EXPECT_FALSE(s.engine.pointer().held);
    }
}

TEST(Redraw, AnUnchangedSceneIsNotDrawnAndAnyChangeIs) {
    Drawn s;
    auto& label = s.engine.root().make<Label>("score", "12");
    label.setPosition({0, 2});
    auto& b = s.engine.root().make<Button>("go", "Go", Vec2{2.0f, 0.8f});
    b.setPosition({0, -2});
    s.frames(3);
    EXPECT_EQ(s.drawn(), 1u);
    s.frames(30);
    EXPECT_EQ(s.drawn(), 1u) << "nothing changed, nothing drawn";
    EXPECT_EQ(s.engine.frameStats().skippedFrames(), 32u);

    label.text = "13";  // a label's text
    s.frames(5);
    EXPECT_EQ(s.drawn(), 2u);

    // A routine that changes nothing visible draws nothing; one that moves a node draws.
    int ticks = 0;
    auto idle = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await nextFrame();
        }
    };
    s.engine.root().startRoutine(idle(&ticks));
    s.frames(10);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(s.drawn(), 2u);
    auto slide = [](Node* n) -> Routine {
        for (int i = 0; i < 6; ++i) {
            n->setPosition(n->position() + Vec2{0.05f, 0});
            co_await nextFrame();
        }
    };
    const uint64_t heldBefore = s.engine.frameStats().heldBackFrames();
    label.startRoutine(slide(&label));
    s.frames(10);
    // The first move comes before the first frame, five more on five frames; with no input for
    // a while, motion in places is drawn every other frame, the last position included.
    EXPECT_EQ(s.drawn(), 5u);
    EXPECT_EQ(s.engine.frameStats().heldBackFrames() - heldBefore, 3u);

    // A tap: the pressed look, then the released one (lit, as the pointer rests on it).
    s.engine.input().pointerDown(b.toWorld({}));
    s.frames(1);
    EXPECT_EQ(s.drawn(), 6u);
    s.engine.input().pointerUp(b.toWorld({}));
    s.frames(1);
    EXPECT_EQ(s.drawn(), 7u);
    EXPECT_TRUE(b.hovered());
    s.frames(10);
    EXPECT_EQ(s.drawn(), 7u);
    // Soon after input every frame of a motion is drawn.
    label.startRoutine(slide(&label));
    s.frames(6);
    EXPECT_EQ(s.drawn(), 12u);
}

// Builds up a picture through ten partial redraws, then has the same scene drawn whole and
// compares the two pixel by pixel. Anything left behind or missed by a partial redraw shows up as
// a difference.
TEST(Redraw, AFrameDrawnAgainOnlyWhereItChangedEqualsOneDrawnWhole) {
    Drawn s(720, 720);
    auto& card = s.engine.root().make<Panel>("card", Vec2{5, 6});
    card.border = Theme::wood;
    auto& label = card.make<Label>("score", "Score 12", 0.5f);
    label.setPosition({0, 2});
    auto& chip = card.make<Panel>("chip", Vec2{0.6f, 0.6f}, Theme::tomato);
    chip.setPosition({-1.5f, -1});
    // A turned square covers a larger upright area than its own size, so a redraw area taken from
    // the unturned size would leave corners behind.
    chip.setRotation(20);
    card.make<Button>("go", "Go", Vec2{2, 0.8f}).setPosition({0, -2.2f});
    // Gets the whole first draw out of the way, so that the ten changes below account for all ten
    // partly drawn frames.
    s.frames(2);
    for (int i = 1; i <= 10; ++i) {  // a label counting up, a rotated chip moving over the card
        // The text grows from three digits to four at i = 8 (959, then 1096), so the area redrawn
        // has to follow the label's width.
        label.text = "Score " + std::to_string(i * 137);
        // Both the place the chip leaves and the one it enters must be redrawn, with the card
        // beneath it. Over ten steps it goes from (-1.5, -1) to (1, 0).
        chip.setPosition(chip.position() + Vec2{0.25f, 0.1f});
        s.frames(1);
    }
    EXPECT_EQ(s.engine.frameStats().partlyDrawnFrames(), 10u);
    // Must be read before the screenshot, which draws over the same backend.
    auto part = s.backend->pixels();
    std::string error;
    auto file = std::filesystem::temp_directory_path() / "tarvo-whole-frame.png";
    ASSERT_TRUE(s.engine.screenshot(file, error)) << error;  // draws the whole frame
    // The picture file is only a by-product; the comparison uses the backend's pixels.
    std::filesystem::remove(file);
    auto whole = s.backend->pixels();
    ASSERT_EQ(part.size(), whole.size());
    size_t differ = 0;
    // Counts every difference instead of stopping at the first, so a failure shows how far apart
    // the pictures are.
    for (size_t i = 0; i < part.size(); ++i) differ += part[i] != whole[i];
    EXPECT_EQ(differ, 0u);
    s.frames(1);
    EXPECT_EQ(s.engine.frameStats().partlyDrawnFrames(), 10u) << "after a screenshot the next frame is drawn whole";
}

TEST(Redraw, StackedPopupsDimThePictureOnce) {
    // A pop-up over another: what lies beneath both is dimmed once, as dark as the darker of the
    // two backdrops, and the lower card as much; the top card shows undimmed.
    auto scene = [](bool second) {
        Drawn s;
        auto popup = [&](const char* name, uint8_t dim, Vec2 at) {
            auto& screen = s.engine.root().make<Node>(name);
            screen.setSize({View::kWorldWidth, View::kWorldHeight});
            addBackdrop(screen, dim);
            screen.make<Panel>("card", Vec2{2, 2}, Color::rgb(0xFFFFFF), 0.f).setPosition(at);
        };
        popup("lower", DialogCard::kDimResult, {-1.5f, 3});
        if (second) popup("upper", DialogCard::kDim, {1.5f, -3});
        s.frames(1);
        auto at = [&](Vec2 world) {
            Vec2 px = s.engine.backend().view().worldToScreen(world);
            return s.backend->pixel(int(px.x), int(px.y));
        };
        return std::array{at({0, 0}), at({-1.5f, 3}), at({1.5f, -3})};
    };
    const auto one = scene(false), two = scene(true);
    EXPECT_EQ(two[0], one[0]) << "the ground, dimmed once";
    const float darkest = float(DialogCard::kDimResult) / 255;
    const Color dimmedCard = Color::rgb(0xFFFFFF).mix(Color::rgb(0x3A2110), darkest);
    for (auto [got, want] : {std::pair{two[1].r, dimmedCard.r}, {two[1].g, dimmedCard.g}, {two[1].b, dimmedCard.b}})
        EXPECT_NEAR(got, want, 2) << "the lower card, dimmed as the ground is";
    EXPECT_EQ(two[2], Color::rgb(0xFFFFFF)) << "the upper card";
}

TEST(Redraw, ShapesOfOneKindBatchIntoFewDrawCalls) {
    Drawn s;
    // As on a graphics device, where shapes are filled as triangles (a software renderer copies
    // each shape from its texture, one copy a call).
    s.backend->cacheShapes(false);
    for (int i = 0; i < 300; ++i) {
        auto& p = s.engine.root().make<Panel>("p" + std::to_string(i), Vec2{0.3f, 0.3f});
        p.setPosition({-3.0f + float(i % 20) * 0.3f, -5.0f + float(i / 20) * 0.6f});
    }
    s.engine.root().make<Label>("title", "Menu").setPosition({0, 5.5f});
    s.frames(1);
    // Shapes before the text, the text's texture, nothing after: two calls for 600 shapes.
    EXPECT_LE(s.engine.frameStats().lastDrawCalls(), 3);
}

// A node that takes some keys and the wheel, and records what it heard.
class Listener final : public Node {
public:
    // The log belongs to the test and is shared by its listeners, so its entries show the order in
    // which they were asked. It must outlive the nodes.
    Listener(std::string name, std::vector<std::string>* log, std::string takes) : Node(std::move(name)), log_(log), takes_(std::move(takes)) {
        // The wheel goes by position, so the node needs an area to be found under the pointer.
        setSize({3, 3});
    }
    // Logs before deciding, so a key that is passed on leaves an entry too. Only the key's name is
    // compared; modifiers are neither checked nor logged.
    bool onKey(const InputEvent& e) override {
        log_->push_back(name() + " " + e.text);
        return e.text == takes_;
    }
    // Takes every wheel event it is given. The amount is cut to a whole number for the log.
    bool onWheel(Vec2, float d) override {
        log_->push_back(name() + " wheel " + std::to_string(int(d)));
        return true;
    }

private:
    std::vector<std::string>* log_;
    std::string takes_;
};

// Letter case in the chord does not matter, but the name that comes back has one fixed spelling.
// An unknown modifier rejects the whole chord instead of being dropped, and a plus sign is a key
// when alone yet leaves "ctrl+" without one.
TEST(Keys, NamesParseToSdlsOwnWithTheirModifiers) {
    struct Case {
        const char* chord;
        const char* name;  // null: not a key
        unsigned mods;
    };
    const Case cases[] = {{"escape", "Escape", 0}, {"return", "Return", 0}, {"TAB", "Tab", 0}, {"left", "Left", 0},
                          {"ctrl+z", "Z", kModCtrl}, {"ctrl+shift+z", "Z", kModCtrl | kModShift}, {"f11", "F11", 0},
                          {"alt+return", "Return", kModAlt}, {"?", "?", 0}, {"+", "+", 0}, {"space", "Space", 0},
                          {"hyper+z", nullptr, 0}, {"nokey", nullptr, 0}, {"ctrl+", nullptr, 0}};
    for (const Case& c : cases) {
        auto k = parseKey(c.chord);
        if (!c.name) {
            EXPECT_FALSE(k) << c.chord;
            continue;
        }
        // Stops the test here on failure, as the next lines read through k.
        ASSERT_TRUE(k) << c.chord;
        EXPECT_EQ(k->text, c.name) << c.chord;
        EXPECT_EQ(k->mods, c.mods) << c.chord;
    }
}

TEST(Keys, TheTopmostTakerGetsThemAndEscapeNoOneTakesIsTheBackKey) {
    Engine engine{std::make_unique<HeadlessBackend>()};
    std::vector<std::string> log;
    int backs = 0;
    engine.onBack = [&] { ++backs; };
    auto& base = engine.root().make<Listener>("base", &log, "P");
    auto& popup = engine.root().make<Listener>("popup", &log, "Escape");
    auto key = [&](const char* chord) {
        engine.input().push(*parseKey(chord));
        engine.frame();
    };
    key("escape");
    key("p");
    EXPECT_EQ(log, (std::vector<std::string>{"popup Escape", "popup P", "base P"}));
    EXPECT_EQ(backs, 0);

    // A pop-up with a backdrop: nothing beneath hears its keys.
    log.clear();
    popup.make<Panel>("backdrop", Vec2{8, 14}).setBlocksInput(true);
    key("p");
    EXPECT_EQ(log, (std::vector<std::string>{"popup P"}));
    popup.hide();
    log.clear();
    key("escape");
    EXPECT_EQ(log, (std::vector<std::string>{"base Escape"}));
    EXPECT_EQ(backs, 1) << "no one took Escape: the back key";
    base.hide();
    engine.input().key("AC Back");
    engine.frame();
    EXPECT_EQ(backs, 2);
    // Where the game asks about an Escape no one took (the desktop), the back key stays the back key.
    int escapes = 0;
    engine.onEscape = [&] { ++escapes; };
    key("escape");
    engine.input().key("AC Back");
    engine.frame();
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(backs, 3);
}

TEST(Keys, TheFocusedTextInputSubmitsOnReturnAndKeepsTypedKeys) {
    Engine engine{std::make_unique<HeadlessBackend>()};
    std::vector<std::string> log;
    engine.root().make<Listener>("level", &log, "H");
    // Lies over the listener at the same place and was made later, so the tap at the origin
    // focuses the input.
    auto& input = engine.root().make<TextInput>("name", Vec2{4, 0.7f});
    std::string submitted;
    input.onSubmit = [&](const std::string& t) { submitted = t; };
    engine.input().pointerDown({});
    engine.frame();
    engine.input().pointerUp({});
    engine.frame();
    ASSERT_EQ(engine.focusedNode(), &input);
    for (const char* k : {"h", "i"}) {
        // Each typed letter arrives as a key event and a text event. The key event must not reach
        // the level, which would take H as its own.
        engine.input().push(*parseKey(k));
        engine.input().text(k);
    }
    // All of this is queued for one frame and has to be handled in order: h, i, i removed, then
    // submitted as "h".
    engine.input().push(*parseKey("backspace"));
    engine.input().push(*parseKey("return"));
    engine.frame();
    EXPECT_EQ(submitted, "h");
    EXPECT_TRUE(log.empty()) << "a typed H is text, not the level's key";
    // Unlike a plain letter, a Ctrl chord gets through to the level. The log shows just Z because
    // the listener records the name alone.
    engine.input().push(*parseKey("ctrl+z"));
    engine.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"level Z"}));
}

TEST(WheelAndHover, TheWheelScrollsWhatIsUnderThePointerAndButtonsLightUp) {
    Engine engine{std::make_unique<HeadlessBackend>()};
    std::vector<std::string> log;
    auto& list = engine.root().make<Listener>("list", &log, "");
    list.setPosition({0, 3});
    auto& b = engine.root().make<Button>("go", "Go", Vec2{2, 0.8f});
    b.setPosition({0, -3});
    engine.input().wheel({0, 3}, -2);
    // Nothing is there: the list spans y from 1.5 to 4.5 and the button from -3.4 to -2.6. This
    // event must leave no entry.
    engine.input().wheel({0, -5}, 1);
    engine.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"list wheel -2"}));

    EXPECT_EQ(engine.hoveredNode(), nullptr) << "no pointer yet, nothing hovered";
    engine.input().pointerMove(b.toWorld({}));
    engine.frame();
    EXPECT_TRUE(b.hovered());
    EXPECT_EQ(engine.hoveredNode(), &b);
    // The origin lies between the list and the button, so it is over neither.
    engine.input().pointerMove({0, 0});
    engine.frame();
    EXPECT_FALSE(b.hovered());
    engine.input().pointerMove(b.toWorld({}));
    // Queued in the same frame as the move onto the button; the later event decides.
    engine.input().pointerLeave();
    engine.frame();
    EXPECT_FALSE(b.hovered()) << "the pointer left the window";
}

TEST(WindowPlacement, FirstWindowFitsTheDisplayAndAKeptOneIsMadeSafe) {
    struct Fit {
        WindowPlacement::Area usable;
        int w, h;
    };
    for (const Fit& f : {Fit{{0, 0, 1366, 728}, 368, 655}, Fit{{0, 0, 1920, 1050}, 531, 945},
                         Fit{{0, 0, 2560, 1400}, 540, 960}, Fit{{0, 0, 400, 700}, 354, 630}}) {
        WindowPlacement p = WindowPlacement::fitting(f.usable);
        EXPECT_EQ(p.width, f.w);
        EXPECT_EQ(p.height, f.h);
        EXPECT_LE(p.height, f.usable.h * 0.9 + 1);
        EXPECT_FALSE(p.hasPosition);
    }
    std::vector<WindowPlacement::Area> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    WindowPlacement kept{2000, 100, 700, 900, true, false};
    EXPECT_TRUE(WindowPlacement::restored(kept, displays, {0, 0, 1920, 1040}).hasPosition) << "on the second display";
    kept.x = 5000;  // that display is gone
    WindowPlacement r = WindowPlacement::restored(kept, displays, {0, 0, 1920, 1040});
    EXPECT_FALSE(r.hasPosition);
    EXPECT_EQ(r.width, 700);
    kept = {10, 10, 3000, 3000, true, true};
    r = WindowPlacement::restored(kept, displays, {0, 0, 1920, 1040});
    EXPECT_EQ(r.width, 1920);
    EXPECT_EQ(r.height, 1040);
    EXPECT_TRUE(r.fullscreen);
    kept = {10, 10, 150, 150, true, false};  // below the legible minimum
    r = WindowPlacement::restored(kept, displays, {0, 0, 1920, 1040});
    EXPECT_EQ(r.width, WindowPlacement::kMinWidth);
    EXPECT_EQ(r.height, WindowPlacement::kMinHeight);
}

// Tells three results of load apart: no file gives nothing and no error, a good file gives the
// stored values, and a damaged one gives either an error or a placement without the bad field.
TEST(WindowPlacement, KeptInAFileAndADamagedFileIsReportedAndIgnored) {
    auto dir = std::filesystem::temp_directory_path() / ("tarvo-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    auto file = dir / "window.json";
    std::string error;
    EXPECT_FALSE(WindowPlacement::load(file, error));
    EXPECT_TRUE(error.empty()) << "no file yet is no fault";
    WindowPlacement p{40, 60, 600, 1000, true, true};
    ASSERT_TRUE(p.save(file, error)) << error;
    auto back = WindowPlacement::load(file, error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 40);
    EXPECT_EQ(back->height, 1000);
    EXPECT_TRUE(back->hasPosition && back->fullscreen);
    for (const char* bad : {"{\"width\": \"wide\"}", "not json", "{\"width\": 500, \"height\": 900, \"fullscreen\": \"yes\"}"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load reads it.
        std::ofstream(file, std::ios::trunc) << bad;
        // Cleared so that a message from the previous round cannot pass for this one.
        error.clear();
        auto got = WindowPlacement::load(file, error);
        // Either result is accepted: a placement whose unreadable fullscreen stays false, or
        // nothing along with an error that names the file.
        if (got) {
            EXPECT_FALSE(got->fullscreen) << bad;
        } else {
            EXPECT_NE(error.find("window.json"), std::string::npos) << bad;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvo
