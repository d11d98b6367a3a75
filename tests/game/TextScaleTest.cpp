// The player's text size: the pause card steps it 100 -> 125 -> 150 -> 100 %, every screen shows
// it at once, it is kept on the device and comes back at the next start (a stored value that is
// not a text size leaves 100 %), and at 150 % the texts with room are drawn larger.

#include "screens/GameFixture.h"
#include "screens/LayoutCheck.h"

#include "platform/SqlitePrefsStore.h"

#include <map>

namespace tarvo::test {
namespace {

class TextScaleTest : public GameTest {
protected:
    float scale() { return game->engine().textScale(); }
    void tapTextSize() { ASSERT_EQ(script("tap uiPause/card/textSize\n"), ""); }
    std::string caption() { return ui().uiPause->findAs<Button>("card/textSize")->caption; }
    // The em height each text of the frame is drawn at, by its text.
    std::map<std::string, float> drawnSizes() {
        RecordingCanvas rec(game->engine().backend().beginDraw());
        game->engine().draw(rec);
        std::map<std::string, float> out;
        for (const auto& i : rec.items)
            if (!i.text.empty()) out[i.text] = i.box.y1 - i.box.y0;
        return out;
    }
};

TEST_F(TextScaleTest, ThePauseCardStepsItAndItComesBackAtTheNextStart) {
    start();
    EXPECT_FLOAT_EQ(scale(), 1.f) << "a new game starts at 100 %";
    ui().pushUi(ui().uiPause, true);
    game->runFrames(2);
    EXPECT_EQ(caption(), "100 %");
    const auto before = drawnSizes();
    tapTextSize();
    EXPECT_FLOAT_EQ(scale(), 1.25f);
    EXPECT_EQ(caption(), "125 %");
    tapTextSize();
    EXPECT_FLOAT_EQ(scale(), 1.5f);
    game->runFrames(1);
    const auto after = drawnSizes();
    EXPECT_NEAR(after.at("Continue") / before.at("Continue"), 1.5f, 0.01f) << "a button with room";
    EXPECT_NEAR(after.at("Music") / before.at("Music"), 1.5f, 0.01f) << "a caption beside its switch";
    EXPECT_GT(after.at("Paused"), before.at("Paused") * 1.1f) << "the title";
    auto faults = layoutFaults(*game);
    EXPECT_TRUE(faults.empty()) << joinLines(faults);
    ASSERT_EQ(script("tap uiPause/card/continue\n"), "");

    game.reset();
    start();
    EXPECT_FLOAT_EQ(scale(), 1.5f) << "kept on the device";
    ui().pushUi(ui().uiPause, true);
    game->runFrames(2);
    EXPECT_EQ(caption(), "150 %");
    tapTextSize();
    EXPECT_FLOAT_EQ(scale(), 1.f) << "after the largest, the first";
    game.reset();

    // A damaged value: 100 %, nothing stops.
    {
        std::string error;
        auto prefs = SqlitePrefsStore::open(userDir / "prefs.sqlite", error);
        ASSERT_TRUE(prefs) << error;
        ASSERT_TRUE(prefs->set(Game::kTextScaleKey, "9"));
    }
    start();
    EXPECT_FLOAT_EQ(scale(), 1.f);
}

}  // namespace
}  // namespace tarvo::test
