/*
 * Drives the UI manager inside a started game: one base screen at a time, a stack of popups,
 * overlays, guide hints, and a table of fields through which screens are found by name or type.
 * Every test calls start() first, because the screens exist only after it, and then works on ui()
 * directly, lets frames run or feeds a script. What is checked is mostly active() and uiStack;
 * where show, hide and reset calls must be counted, a Probe is installed in place of a real
 * screen.
 */
#include "GameFixture.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIError.h"
#include "play/PlayScreens.h"
#include "rewards/UIShop.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {

namespace {
// A screen that counts its on-show, hide and reset calls.
class Probe final : public Screen, public Reset {
public:
    Probe(std::string field, Kind kind) : Screen(std::move(field), kind) {}
    int shows = 0, hides = 0, resets = 0;
    void reset() override { ++resets; }

protected:
    void onShow() override { ++shows; }
    void onHide() override { ++hides; }
};
}  // namespace

using UIMgrTest = GameTest;

TEST_F(UIMgrTest, StartsOnTheLoadingScreenWithAnEmptyStack) {
    start();
    EXPECT_EQ(ui().baseScreen(), ui().uiEnter);
    EXPECT_TRUE(ui().uiStack.empty());
    ASSERT_EQ(ui().allMainUi.size(), 5u);
    EXPECT_EQ(ui().allMainUi[0], ui().uiEnter);
    for (auto& [name, s] : ui().fields()) {
        ASSERT_NE(s, nullptr) << name;
        // All screens are built up front, so a popup left active at the start fails here under its
        // own name.
        EXPECT_EQ(s->active(), s == ui().uiEnter) << name;
    }
}

TEST_F(UIMgrTest, PopOnEmptyStackDoesNothing) {
    start();
    ui().popUi();
    EXPECT_TRUE(ui().uiStack.empty());
    EXPECT_TRUE(ui().uiEnter->active());
}

TEST_F(UIMgrTest, DisableParentHidesTheStackAndPopShowsOnlyTheNewTop) {
    start();
    Screen *a = ui().uiShop, *b = ui().uiPause, *c = ui().uiTip;
    ui().pushUi(a, false);
    ui().pushUi(b, false);
    ui().pushUi(c, true);
    EXPECT_FALSE(a->active());
    EXPECT_FALSE(b->active());
    EXPECT_TRUE(c->active());
    EXPECT_TRUE(ui().uiEnter->active());  // the base screen stays
    // Popping c brings back b alone; a stays hidden until b is popped as well.
    ui().popUi();
    EXPECT_TRUE(b->active());
    EXPECT_FALSE(a->active());
    ui().popUi();
    EXPECT_TRUE(a->active());
}

TEST_F(UIMgrTest, SamePopupTwiceNeedsTwoPops) {
    start();
    ui().pushUi(ui().uiShop, false);
    // The stack counts pushes, not distinct screens, so the first pop must leave the shop visible
    // for the entry that remains.
    ui().pushUi(ui().uiShop, false);
    EXPECT_EQ(ui().uiStack.size(), 2u);
    ui().popUi();
    EXPECT_TRUE(ui().uiShop->active());
    ui().popUi();
    EXPECT_FALSE(ui().uiShop->active());
}

TEST_F(UIMgrTest, SwitchToTheSameBaseScreenShowsAndResetsItAgain) {
    start();
    auto* probe = ui().install(ui().uiMain, std::make_unique<Probe>("uiMain", Screen::Kind::Base));
    ui().allMainUi[2] = probe;
    ui().pushUi(ui().uiShop, false);
    ui().switchMainUi(probe);
    EXPECT_TRUE(ui().uiStack.empty());
    EXPECT_FALSE(ui().uiShop->active());
    EXPECT_FALSE(ui().uiEnter->active());
    // Switching to the current base is a full pass, not a no-op: over both calls the probe is
    // shown and reset twice but hidden once, as it was not on screen before the first.
    ui().switchMainUi(probe);
    EXPECT_EQ(probe->shows, 2);
    EXPECT_EQ(probe->hides, 1);
    EXPECT_EQ(probe->resets, 2);
}

TEST_F(UIMgrTest, ShowGuideOutOfRangeShowsNone) {
    start();
    std::vector<Node*> hints;
    for (int i = 0; i < 16; ++i) hints.push_back(&ui().make<Node>("hint" + std::to_string(i)));
    ui().guide = hints;
    ui().showGuide(3);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(hints[i]->active(), i == 3);
    // These are the nearest indexes outside 0..15. Hint 3 is still active when -1 is tried, so
    // that call must also clear it.
    for (int idx : {-1, 16}) {
        ui().showGuide(idx);
        for (Node* h : hints) EXPECT_FALSE(h->active()) << idx;
    }
}

TEST_F(UIMgrTest, StartGameFillsTheMissionAndAsksForAnAttempt) {
    start();
    // The mission level is the food's start level plus the third argument: 40 + 3 = 43.
    tables().countries[1].foods[2].startLevel = 40;
    ui().startGame(1, 2, 3);
    EXPECT_EQ(PlayerData::mission->level, 43);
    EXPECT_EQ(ui().getGame()->steps(), 0);
    EXPECT_EQ(PlayerData::data->preSelMenuItem, 3);
    // Must stop the test here, since back() on an empty stack is undefined.
    ASSERT_FALSE(ui().uiStack.empty());
    EXPECT_EQ(ui().uiStack.back(), ui().uiNotice);
}

TEST_F(UIMgrTest, MessageClosesItselfAfterTwoSeconds) {
    start();
    auto* err = ui().get<UIError>();
    err->setErrorText("Lack of resources");
    ui().pushUi(ui().uiError, false);
    game->runFrames(1);
    EXPECT_EQ(err->error->text, "Lack of resources");
    // 1 + 118 = 119 frames fall just short of two seconds at 60 frames a second; two more make
    // 121, just past it.
    game->runFrames(118);
    EXPECT_TRUE(err->active());
    game->runFrames(2);
    EXPECT_FALSE(err->active());
    EXPECT_TRUE(ui().uiStack.empty());
}

TEST_F(UIMgrTest, ScriptTapsAndDumps) {
    start();
    ui().pushUi(ui().uiShop, false);
    EXPECT_EQ(script("dump\ntap uiShop/card/close\ndump\n"), "");
    std::istringstream lines(out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
    EXPECT_EQ(a["stack"], nlohmann::json::array({"uiShop"}));
    EXPECT_EQ(b["stack"], nlohmann::json::array());
    EXPECT_EQ(b["base"], "uiEnter");
    EXPECT_TRUE(b["stage"].is_null());
    // The earlier script already closed the shop, and its state carries over, so this tap fails.
    // Errors give the line within the current script, counted from 1.
    EXPECT_EQ(script("frames 1\ntap uiShop/card/close\n"), "script:2: uiShop/card/close is not visible");
    EXPECT_EQ(script("bogus"), "script:1: unknown command \"bogus\"");
}

TEST_F(UIMgrTest, TypedAccessFindsTheBuiltScreenByClassOrInterface) {
    start();
    UIShop* shop = ui().get<UIShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop, ui().uiShop.get());
    // Lookup by interface must yield the PlayShop part of the same object, not a second screen.
    EXPECT_EQ(ui().get<PlayShop>(), static_cast<PlayShop*>(shop));
    // A screen built into a field replaces the old one everywhere the manager lists it.
    auto* probe = ui().install(ui().uiMain, std::make_unique<Probe>("uiMain", Screen::Kind::Base));
    EXPECT_EQ(ui().get<Probe>(), probe);
    EXPECT_EQ(ui().field("uiMain"), probe);
    EXPECT_EQ(ui().fieldName(probe), "uiMain");
    EXPECT_NE(std::find(ui().allMainUi.begin(), ui().allMainUi.end(), probe), ui().allMainUi.end());
}

TEST_F(UIMgrTest, EveryFieldHoldsAScreenOfItsOwnNameAndKind) {
    start();
    for (const ScreenField* f : ui().table()) {
        // Stops at a null field, because the checks below dereference it.
        ASSERT_NE(f->get(), nullptr) << f->name() << " was never built";
        EXPECT_EQ(f->get()->fieldName(), f->name());
        EXPECT_EQ(f->get()->kind(), f->kind()) << f->name();
    }
}

TEST_F(UIMgrTest, OverlaysShowAndHide) {
    start();
    ui().showOverlay(ui().uiLevel, true);
    EXPECT_TRUE(ui().uiLevel->active());
    ui().showOverlay(ui().uiLevel, false);
    EXPECT_FALSE(ui().uiLevel->active());
}

}  // namespace tarvo::test
