// Every screen and pop-up that scripts can open, measured by the layout check (texts inside their
// panels and buttons, no two texts over each other), plus the states the player meets most.

#include "KitchenFixture.h"
#include "screens/LayoutCheck.h"

namespace tarvo::test {
namespace {

class LayoutCheckTest : public KitchenTest {
protected:
    void expectFits(const std::string& what) {
        game->runFrames(3);
        auto faults = layoutFaults(*game);
        EXPECT_TRUE(faults.empty()) << what << ":" << joinLines(faults);
    }
};

TEST_F(LayoutCheckTest, EveryScreenAndPopup) {
    passDish(0, 0, 3, 0, 90);  // a dish ready to cook: the dish screen shows all it has
    for (auto&& g : data().guide) g = true;  // no tutorial hints over the screens
    for (Screen* base : ui().allMainUi) {
        if (base == ui().uiGame) continue;  // below, with a level in play
        ui().switchMainUi(base);
        expectFits(ui().fieldName(base));
    }
    ui().switchMainUi(ui().uiCountryMenus);
    for (auto& [name, s] : ui().fields()) {
        if (s->kind() != Screen::Kind::Popup) continue;
        ui().switchMainUi(ui().uiCountryMenus);
        ui().pushUi(s, false);
        expectFits(name);
    }
}

TEST_F(LayoutCheckTest, StatesAroundALevel) {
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

}  // namespace
}  // namespace tarvo::test
