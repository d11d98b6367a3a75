// A whole dish by the keyboard alone: from the main screen to the dish, its levels played with
// the level's keys, the cooking and its result; no pointer event.

#include "KitchenFixture.h"

namespace tarvo::test {
namespace {

class KeyboardDishTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        data().name = "Ivy";
        for (size_t i = 0; i < data().plot.size(); ++i) data().plot[i] = true;
        ui().switchMainUi(ui().uiMain);
        game->runFrames(2);
    }
    std::string focus() {
        auto f = game->dump()["focus"];
        return f.is_null() ? std::string("-") : f.get<std::string>();
    }
    std::string top() {
        auto d = game->dump();
        return d["stack"].empty() ? d["base"].get<std::string>() : d["stack"].back().get<std::string>();
    }
};

TEST_F(KeyboardDishTest, BruschettaFromTheMainScreenToTheCookingResult) {
    const struct {
        const char* lines;
        const char* top;    // the screen on top afterwards
        const char* focus;  // where the ring shows then ("-": none)
    } road[] = {
        {"key tab", "uiMain", "uiMain/start"},
        {"key return\nwait 1", "uiCountryGroup", "-"},
        {"key tab\nkey tab\nkey tab\nkey tab", "uiCountryGroup", "uiCountryGroup/content/tile0"},
        {"key return\nwait 1", "uiCountryMenus", "-"},
        {"key tab\nkey tab", "uiCountryMenus", "uiCountryMenus/content/row0"},
        // The attempt notice's Enter is its Play; each pass screen's its Next.
        {"key return\nframes 2\nkey return\nwait 4", "uiGame", "-"},
        {"key 1\nkey right\nkey right\nkey right\nwait 5", "uiPass", "-"},
        {"key return\nframes 2\nkey return\nwait 4", "uiGame", "-"},
        {"key 3\nkey down\nkey 1\nkey right\nkey right\nkey right\nkey right\nwait 16", "uiPass", "-"},
        {"key return\nframes 2\nkey return\nwait 4", "uiGame", "-"},
        {"key 1\nkey right\nkey 3\nkey up\nkey up\nkey up\nkey 1\nkey right\nkey right\nkey right\nwait 16", "uiPass",
         "-"},
        // The dish is complete: Next goes back to it, where Cook is now enabled.
        {"key return\nframes 2", "uiCountryMenus", "-"},
        {"key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab", "uiCountryMenus", "uiCountryMenus/cook"},
        {"key return\nframes 2", "uiCook", "-"},
        // Stop the fire and the seasoning, let the time run, cook.
        {"key tab\nkey tab\nkey return\nkey tab\nkey return\nwait 0.5", "uiCook", "uiCook/card/seasoning"},
        {"key tab\nkey tab\nkey tab\nkey return\nwait 7", "uiCookResult", "-"},
    };
    for (const auto& r : road) {
        ASSERT_EQ(script(r.lines), "") << r.lines;
        EXPECT_EQ(top(), r.top) << r.lines;
        EXPECT_EQ(focus(), r.focus) << r.lines;
    }
    EXPECT_GT(dish(0, 0).score, 0);
    EXPECT_NE(label("uiCookResult/card/scoreText"), "<none>");
}

}  // namespace
}  // namespace tarvo::test
