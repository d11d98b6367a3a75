// Keys that press a screen's buttons: the top screen takes them, as a tap on the button would.

#include "platform/Engine.h"
#include "platform/ScreenStack.h"
#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarvo {
namespace {

// A screen with two buttons that count their clicks; `card/close` is the convention's back control.
class Counting final : public Screen {
public:
    Counting(std::string name, Kind kind, bool namedBack) : Screen(std::move(name), kind) {
        Node& card = make<Node>("card");
        close = &card.make<Button>("close", "X", Vec2{1, 1});
        close->onClick = [this] { ++closes; };
        other = &make<Button>("other", "Go", Vec2{1, 1});
        other->onClick = [this] { ++others; };
        if (namedBack) backControl(*other);
        primaryControl(*other);
        bindKey("ctrl+z", *other);
    }
    Button* close;
    Button* other;
    int closes = 0, others = 0;
};

class Screens final : public ScreenStack {
public:
    ScreenField base{table_, "base", Kind::Base};
    ScreenField popup{table_, "popup", Kind::Popup};
    ScreenField toast{table_, "toast", Kind::Popup};
};

InputEvent key(const char* chord) { return *parseKey(chord); }

// Only a screen in the shown scene takes keys.
struct Scene {
    Scene() { Engine::ins = &engine; }  // the pointer the focus ring watches
    Engine engine{std::make_unique<HeadlessBackend>()};
    Counting& screen(bool namedBack) {
        return engine.root().make<Counting>("s", Screen::Kind::Base, namedBack);
    }
};

TEST(ScreenKeys, BoundKeysPressTheirButtonsAsATapDoes) {
    Scene scene;
    Counting& s = scene.screen(false);
    int hooked = 0;
    Button::clickHook = [&](Node&) { ++hooked; };
    // Escape: the button named close; Return, keypad Enter and Ctrl+Z: the bound one.
    EXPECT_TRUE(s.pressKey(key("escape")));
    EXPECT_TRUE(s.pressKey(key("return")));
    EXPECT_TRUE(s.pressKey(key("keypad enter")));
    EXPECT_TRUE(s.pressKey(key("ctrl+z")));
    EXPECT_FALSE(s.pressKey(key("z")));
    EXPECT_FALSE(s.pressKey(key("ctrl+shift+z")));
    EXPECT_EQ(s.closes, 1);
    EXPECT_EQ(s.others, 3);
    EXPECT_EQ(hooked, 4);  // the click sound of every press
    // Disabled: the key is taken and nothing happens, as a tap on it does nothing.
    s.other->setEnabled(false);
    EXPECT_TRUE(s.pressKey(key("return")));
    EXPECT_EQ(s.others, 3);
    EXPECT_EQ(hooked, 4);
    // Not shown: the key is not taken (an Escape then reaches the back key).
    s.close->hide();
    EXPECT_FALSE(s.pressKey(key("escape")));
    Button::clickHook = nullptr;
}

TEST(ScreenKeys, ANamedBackControlReplacesTheCloseButton) {
    Scene scene;
    Counting& s = scene.screen(true);
    EXPECT_TRUE(s.pressKey(key("escape")));
    EXPECT_EQ(s.others, 1);
    EXPECT_EQ(s.closes, 0);
    // Its named control hidden, Escape does not fall back on the close button.
    s.other->hide();
    EXPECT_FALSE(s.pressKey(key("escape")));
    EXPECT_EQ(s.closes, 0);
}

TEST(ScreenKeys, TheTopPopUpThatTakesInputHearsTheKeysElseTheBaseScreen) {
    Engine engine{std::make_unique<HeadlessBackend>()};
    auto& ui = engine.root().make<Screens>();
    auto* base = ui.install(ui.base, std::make_unique<Counting>("base", Screen::Kind::Base, false));
    auto* popup = ui.install(ui.popup, std::make_unique<Counting>("popup", Screen::Kind::Popup, false));
    auto* toast = ui.install(ui.toast, std::make_unique<Counting>("toast", Screen::Kind::Popup, false));
    toast->setBlocksInput(false);
    ui.start(ui.base);
    EXPECT_EQ(ui.keyScreen(), base);
    ui.pushUi(popup, false);
    ui.pushUi(toast, false);
    EXPECT_EQ(ui.keyScreen(), popup);
    EXPECT_TRUE(ui.pressKey(key("escape")));
    EXPECT_EQ(popup->closes, 1);
    EXPECT_EQ(toast->closes + base->closes, 0);
    ui.popUi(popup);
    EXPECT_EQ(ui.keyScreen(), base);
}

// A screen of controls laid out as a grid: two rows of three (the second row's heights a little
// uneven, as laid-out rows are) and a lone button below; each press is logged by name.
class Grid final : public Screen {
public:
    explicit Grid(std::string name = "grid", Kind kind = Kind::Base) : Screen(std::move(name), kind) {
        const float ys[2][3] = {{2, 2.1f, 1.9f}, {0, 0, 0.15f}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) add("b" + std::to_string(r) + std::to_string(c), {float(c - 1) * 2, ys[r][c]});
        add("lone", {2, -2});
    }
    Button& add(const std::string& name, Vec2 at) {
        Button& b = make<Button>(name, name, Vec2{1, 0.6f});
        b.setPosition(at);
        b.onClick = [this, name] { pressed += name + " "; };
        return b;
    }
    std::string focusedName() const {
        const Node* n = focusRing() ? focusRing()->focused() : nullptr;
        return n ? n->name() : std::string();
    }
    std::string pressed;
};

TEST(FocusRing, TabWalksTheShownEnabledControlsInReadingOrder) {
    Scene scene;
    Grid& g = scene.engine.root().make<Grid>();
    g.findAs<Button>("b11")->setEnabled(false);
    g.findAs<Button>("b02")->hide();
    std::string order;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(g.pressKey(key("tab")));
        order += g.focusedName() + " ";
    }
    EXPECT_EQ(order, "b00 b01 b10 b12 lone b00 ");  // wraps after the last
    EXPECT_TRUE(g.pressKey(key("shift+tab")));
    EXPECT_EQ(g.focusedName(), "lone");
}

TEST(FocusRing, ArrowsGoToTheNearestControlTheWayTheyPoint) {
    Scene scene;
    Grid& g = scene.engine.root().make<Grid>();
    struct Step {
        const char* chord;
        const char* lands;
    };
    // The first arrow only brings the focus in, on the first control; an arrow looks within 45
    // degrees of its way and stays where nothing lies there.
    const Step steps[] = {{"down", "b00"}, {"right", "b01"}, {"right", "b02"}, {"right", "b02"},
                          {"down", "b12"}, {"down", "lone"}, {"left", "b10"},  {"up", "b00"},
                          {"right", "b01"}, {"down", "b11"}, {"down", "b11"}};
    for (const Step& s : steps) {
        EXPECT_TRUE(g.pressKey(key(s.chord)));
        EXPECT_EQ(g.focusedName(), s.lands) << s.chord;
    }
}

TEST(FocusRing, EnterAndSpacePressTheFocusedControlOnlyOnceTheRingShows) {
    Scene scene;
    Grid& g = scene.engine.root().make<Grid>();
    g.primaryControl(*g.findAs<Button>("lone"));
    // No ring yet: Enter is the primary button's, Space nobody's.
    EXPECT_TRUE(g.pressKey(key("return")));
    EXPECT_FALSE(g.pressKey(key("space")));
    EXPECT_EQ(g.focusRing(), nullptr);  // nothing to draw for a player who never used Tab
    g.pressKey(key("tab"));
    g.pressKey(key("right"));
    EXPECT_TRUE(g.focusRing()->showing());
    EXPECT_TRUE(g.pressKey(key("return")));
    EXPECT_TRUE(g.pressKey(key("space")));
    EXPECT_EQ(g.pressed, "lone b01 b01 ");
    // A press of the pointer puts the ring away; Enter is the primary button's again, and the
    // next Tab shows the ring where the focus was kept before moving on.
    scene.engine.input().pointerDown({3, 3});
    scene.engine.frame();
    EXPECT_FALSE(g.focusRing()->showing());
    g.pressKey(key("return"));
    EXPECT_EQ(g.pressed, "lone b01 b01 lone ");
    g.pressKey(key("tab"));
    EXPECT_EQ(g.focusedName(), "b01");
}

TEST(FocusRing, EachScreenKeepsItsFocusWhileOpenAndForgetsItWhenClosed) {
    Engine engine{std::make_unique<HeadlessBackend>()};
    auto& ui = engine.root().make<Screens>();
    auto* base = ui.install(ui.base, std::make_unique<Grid>("base", Screen::Kind::Base));
    auto* popup = ui.install(ui.popup, std::make_unique<Grid>("popup", Screen::Kind::Popup));
    ui.install(ui.toast, std::make_unique<Grid>("toast", Screen::Kind::Popup));
    ui.start(ui.base);
    for (const char* k : {"tab", "tab", "tab"}) ui.pressKey(key(k));
    ui.pushUi(popup, true);
    ui.pressKey(key("tab"));
    EXPECT_EQ(popup->focusedName(), "b00");
    EXPECT_EQ(base->focusedName(), "b02");  // beneath, untouched
    ui.popUi(popup);
    ui.pressKey(key("tab"));
    EXPECT_EQ(base->focusedName(), "b10");
    ui.pushUi(popup, false);
    EXPECT_EQ(popup->focusedName(), "");  // opened again: a fresh start
}

}  // namespace
}  // namespace tarvo
