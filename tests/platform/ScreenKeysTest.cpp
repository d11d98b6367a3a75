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

}  // namespace
}  // namespace tarvo
