// Every screen and pop-up that scripts can open, measured by the layout check (texts inside their
// panels and buttons, no two texts over each other), plus the states the player meets most, at
// each text size the player can choose.

#include "KitchenFixture.h"
#include "screens/LayoutCheck.h"

#include <algorithm>
#include <cstdlib>

namespace tarvo::test {
namespace {

class LayoutCheckTest : public KitchenTest {
protected:
    void expectFits(const std::string& what) {
        game->runFrames(3);
        auto faults = layoutFaults(*game);
        EXPECT_TRUE(faults.empty()) << what << ":" << joinLines(faults);
        if (const char* dir = std::getenv("TARVO_LAYOUT_SHOTS")) {  // to look at them
            std::string err, name = what + "-" + std::to_string(int(game->engine().textScale() * 100)) + ".png";
            std::replace_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == ','; }, '_');
            game->engine().screenshot(std::string(dir) + "/" + name, err);
        }
    }
};

// The same, with the player's text size set first.
class ScaledLayoutCheckTest : public LayoutCheckTest, public testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        LayoutCheckTest::SetUp();
        game->engine().setTextScale(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(TextSizes, ScaledLayoutCheckTest, testing::Values(1.f, 1.25f, 1.5f),
                         [](const testing::TestParamInfo<float>& p) { return "Text" + std::to_string(int(p.param * 100)); });

TEST_P(ScaledLayoutCheckTest, EveryScreenAndPopup) {
    passDish(0, 0, 3, 0, 90);  // a dish ready to cook: the dish screen shows all it has
    for (auto&& g : data().guide) g = true;  // no tutorial hints over the screens
    eachScreen([&](const std::string& what) { expectFits(what); });  // the level's screens below
}

TEST_P(ScaledLayoutCheckTest, StatesAroundALevel) {
    passDish(0, 0, 3, 0, 90);
    for (auto&& g : data().guide) g = true;
    data().tips = 0;
    struct Case {
        const char* what;
        const char* lines;
    };
    const Case cases[] = {
        {"country screen", "frames 30"},
        {"country screen, next cuisine", "tap uiCountryGroup/next\nwait 1.5"},
        {"country screen, back to the first cuisine", "tap uiCountryGroup/prev\nwait 1.5"},
        {"exit notice", "key back\nframes 6"},
        {"dish screen", "wait 1\ntap uiCountryGroup/content/tile0\nframes 30"},
        {"backpack", "tap uiBackpackIcon/icon\nframes 10"},
        {"backpack cookers", "tap uiBackpack/card/upgradeTab\nframes 10"},
        {"level in play", "tap uiBackpack/card/close\ntap uiCountryMenus/content/row0\ntap uiNotice/card/play\nwait 4"},
        {"tip dialog", "tap uiGame/tip\nframes 10"},
        {"pause", "tap uiTip/card/close\ntap uiGame/pause\nframes 10"},
    };
    ui().switchMainUi(ui().uiCountryGroup);
    for (const Case& c : cases) {
        ASSERT_EQ(script(c.lines), "") << c.what;
        expectFits(c.what);
    }
}

// Each tutorial hint over the screen it teaches, in the state the tutorial shows it: its hand and
// text leave every other enabled control and every text in view, and stand inside the card of the
// pop-up they teach. The attempt notice fills its small card with its picture, texts and buttons:
// there the bubble stands wholly beside the card, over the dimmed view.
const std::set<std::string> kFullCards{"uiNotice"};

TEST_F(LayoutCheckTest, EveryTutorialHintLeavesTheScreenReadable) {
    passDish(0, 0, 1, 0, 90);  // a dish ready to cook
    for (auto&& g : data().guide) g = true;  // the screens show no hint of their own
    data().props[PlayerData::kMarrow].number = 2;
    struct Case {
        int hint;
        const char* lines;  // from the dish screen
    };
    const Case cases[] = {
        {UIMgr::MAIN, ""},
        {UIMgr::COUNTRY, ""},
        {UIMgr::COUNTRY2, ""},
        {UIMgr::MENU2, ""},
        {UIMgr::MENU3, ""},
        {UIMgr::GAME, "tap uiCountryMenus/content/row0\ntap uiNotice/card/play\nwait 4"},
        {UIMgr::GAME1, "tap uiCountryMenus/content/row0\ntap uiNotice/card/play\nwait 4"},
        {UIMgr::COOK1, "tap uiCountryMenus/cook\nframes 5"},
        {UIMgr::COOK2, "tap uiCountryMenus/cook\nframes 5\ntap uiCook/card/fire"},
        {UIMgr::COOK3, "tap uiCountryMenus/cook\nframes 5\ntap uiCook/card/fire\ntap uiCook/card/seasoning"},
        {UIMgr::COOK4, "tap uiCountryMenus/cook\nframes 5\ntap uiCook/card/fire\ntap uiCook/card/seasoning\ntap uiCook/card/time"},
        {UIMgr::COOK5, "tap uiCountryMenus/cook\nframes 5\ntap uiCook/card/fire\ntap uiCook/card/seasoning\ntap uiCook/card/time"},
        {UIMgr::MENU4, ""},
        {UIMgr::COOKER1, "tap uiBackpackIcon/icon\nframes 5"},
        {UIMgr::COOKER2, "tap uiBackpackIcon/icon\ntap uiBackpack/card/upgradeTab\nframes 5"},
        {UIMgr::NOTICE, "tap uiCountryMenus/content/row0\nframes 5"},
    };
    for (const Case& c : cases) {
        const std::string what = "hint " + std::to_string(c.hint);
        ui().switchMainUi(ui().uiCountryMenus);
        while (!ui().uiStack.empty()) ui().popUi();
        game->runFrames(2);
        ASSERT_EQ(script(c.lines), "") << what;
        Screen* on = nullptr;
        if (c.hint == UIMgr::MAIN) ui().switchMainUi(on = ui().uiMain);
        if (c.hint == UIMgr::COUNTRY || c.hint == UIMgr::COUNTRY2) ui().switchMainUi(on = ui().uiCountryGroup);
        if (c.hint == UIMgr::GAME1) ui().pushUi(on = ui().uiPass, false);
        game->runFrames(2);
        ui().showGuide(c.hint);
        game->runFrames(3);
        Node& hint = *ui().guide[size_t(c.hint)];
        ASSERT_TRUE(hint.active()) << what;
        // Every frame of the hand's bob (about 1.05 s): nothing covered, the text standing still.
        const Vec2 text = hint.find("bubble")->position();
        for (int frame = 0; frame < 66; ++frame) {
            auto faults = hintFaults(*game, 0.03f, kFullCards);
            ASSERT_TRUE(faults.empty()) << what << " frame " << frame << ":" << joinLines(faults);
            ASSERT_EQ(hint.find("bubble")->position(), text) << what << " frame " << frame;
            game->runFrames(1);
        }
        if (const char* dir = std::getenv("TARVO_HINT_SHOTS")) {
            std::string err;
            game->engine().screenshot(std::string(dir) + "/hint" + std::to_string(c.hint) + ".png", err);
        }
        ui().showGuide(-1);
    }
}

}  // namespace
}  // namespace tarvo::test
