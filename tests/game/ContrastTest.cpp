// Every text a player reads, on every screen and pop-up at the two window heights the game is
// most played at: against the pixels under it 4.5:1, or 3:1 for large text, and no smaller than
// capitals 10 px high in a 960-pixel-high window, 8 px in a 720-pixel one (TextContrast.h).

#include "KitchenFixture.h"
#include "screens/TextContrast.h"

namespace tarvo::test {
namespace {

class ContrastTest : public KitchenTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        options.pixelWidth = GetParam().first;
        options.pixelHeight = GetParam().second;
        game.reset();
        start();
        game->runFrames(2);
    }
    void expectReadable(const std::string& what) {
        game->runFrames(30);  // past every opening animation
        auto faults = contrastFaults(*game);
        const auto small = textSizeFaults(*game, GetParam().second >= 960 ? 10.f : 8.f);
        faults.insert(faults.end(), small.begin(), small.end());
        EXPECT_TRUE(faults.empty()) << what << ":\n" << joinLines(faults);
        if (!faults.empty()) {
            // The picture stays in the build folder for a look.
            std::string error;
            game->engine().screenshot("contrast-" + std::to_string(GetParam().second) + "-" + what + ".png", error);
        }
    }
};

TEST_P(ContrastTest, EveryScreenAndPopup) {
    passDish(0, 0, 3, 0, 90);  // a dish ready to cook: the dish screen shows all it has
    for (auto&& g : data().guide) g = true;  // no tutorial hints over the screens
    eachScreen([&](const std::string& what) { expectReadable(what); });  // the level's screens below
    ui().switchMainUi(ui().uiCountryMenus);
    ASSERT_EQ(script("tap uiCountryMenus/content/row0\ntap uiNotice/card/play\nwait 4\n"), "");
    expectReadable("a level in play");
}

INSTANTIATE_TEST_SUITE_P(WindowHeights, ContrastTest, ::testing::Values(std::pair{540, 960}, std::pair{405, 720}),
                         [](const auto& info) { return std::to_string(info.param.second) + "px"; });

}  // namespace
}  // namespace tarvo::test
