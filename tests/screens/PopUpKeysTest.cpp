// Enter and Escape on the game's pop-ups: Enter presses the obvious way on, Escape the way back,
// and a screen with no close still has an Escape that does not fall through to quitting.

#include "GameFixture.h"

#include "cooking/UIPlot.h"
#include "platform/Input.h"

namespace tarvo::test {

namespace {
struct KeyCase {
    const char* field;
    const char* chord;
    const char* control;  // the path under the screen the key presses
};

const KeyCase kKeys[] = {
    {"uiSign", "return", "card/sign"},          {"uiPlot", "return", "card/next"},
    {"uiCook", "return", "card/begin"},         {"uiActive", "return", "card/play"},
    {"uiRain", "return", "card/watch"},         {"uiTip", "return", "card/video"},
    {"uiQuit", "return", "card/quit"},          {"uiQuit", "escape", "card/stay"},
    {"uiPlot", "escape", "card/next"},          {"uiPass", "escape", "card/menu"},
    {"uiPassExcellent", "escape", "card/menu"}, {"uiPassNormal", "escape", "card/menu"},
    {"uiFail", "escape", "card/menu"},
};
}  // namespace

using PopUpKeysTest = GameTest;

TEST_F(PopUpKeysTest, EnterTakesTheWayOnAndEscapeTheWayBack) {
    start();
    ui().switchMainUi(ui().uiMain);
    for (const KeyCase& k : kKeys) {
        Screen* s = ui().field(k.field);
        ASSERT_NE(s, nullptr) << k.field;
        if (auto* story = dynamic_cast<UIPlot*>(s))
            story->plot(1);  // its Next shows once a story is open
        else
            ui().pushUi(s, false);
        auto* expected = s->findAs<Button>(k.control);
        ASSERT_NE(expected, nullptr) << k.field << "/" << k.control;
        EXPECT_EQ(s->boundControl(*parseKey(k.chord)), expected) << k.field << " " << k.chord;
        ui().popUi(s);
    }
}

}  // namespace tarvo::test
