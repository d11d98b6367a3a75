// Draws a card of every widget and a reward tip offscreen and checks the picture is really drawn
// (warm colours, the emoji in colour); the PNGs stay in the build folder for a look.

#include "GameFixture.h"

#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "screens/GetItem.h"
#include "screens/GetTipAni.h"
#include "screens/RewardAnis.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace tarvo::test {

namespace {
// Owns the decoded surface and frees it in the destructor, so a Picture must not be copied. When
// the file cannot be loaded s stays null, and at() reads through s unchecked; callers assert on s
// first.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& file) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (raw) {
            // Whatever format the PNG has, it is converted to 32-bit ARGB, the layout that at()
            // and the channel helpers rely on. The conversion makes a new surface, so the loaded
            // one is freed separately.
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    // Pixel at world point through the view.
    uint32_t at(const View& v, Vec2 world) const {
        Vec2 p = v.worldToScreen(world);
        // A point outside the picture reads the nearest edge pixel instead of memory beyond the
        // surface.
        int x = std::clamp(int(p.x), 0, s->w - 1), y = std::clamp(int(p.y), 0, s->h - 1);
        // The pitch is the row length in bytes and may include padding, so pitch / 4, not the
        // width, is the step between rows of 4-byte pixels.
        return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    }
};
// The channels sit at fixed bits: 0xFFC83214 gives red 200, green 50 and blue 20.
int red(uint32_t p) { return (p >> 16) & 255; }
int green(uint32_t p) { return (p >> 8) & 255; }
int blue(uint32_t p) { return p & 255; }
}  // namespace

using LookTest = GameTest;

TEST_F(LookTest, WidgetsAndEmojiAreDrawnInTheWarmLook) {
    start();
    Node& root = game->engine().root();
    auto& card = root.make<Panel>("gallery", Vec2{6.4f, 8.5f});
    card.border = Theme::wood;
    card.make<Label>("title", "Today's kitchen 🍅", 0.42f).setPosition({0, 3.6f});
    auto& b = card.make<Button>("cook", "Cook", Vec2{2.6f, 0.8f});
    b.setPosition({-1.5f, 2.4f});
    auto& off = card.make<Button>("off", "Locked", Vec2{2.6f, 0.8f}, Theme::leaf);
    off.setPosition({1.5f, 2.4f});
    off.setEnabled(false);
    card.make<Toggle>("music", true).setPosition({-1.5f, 1.3f});
    card.make<Toggle>("effects", false).setPosition({1.5f, 1.3f});
    auto& bar = card.make<Slider>("time", Vec2{5.2f, 0.3f}, 0.65f);
    bar.setPosition({0, 0.4f});
    auto& name = card.make<TextInput>("name", Vec2{5.2f, 0.7f}, "Your name");
    name.setPosition({0, -0.5f});
    auto& tomato = card.make<Image>("tomato", "emoji:🍅", Vec2{1.6f, 1.6f});
    tomato.setPosition({-1.6f, -2.2f});
    card.make<Image>("gold", "ui.gold", Vec2{1.2f, 1.2f}).setPosition({1.6f, -2.2f});
    game->runFrames(1);
    auto file = (userDir / "gallery.png").string();
    std::string error;
    ASSERT_TRUE(game->engine().screenshot(file, error)) << error;
    // TearDown deletes the user folder, so the picture is copied out to survive the test;
    // overwriting lets the test run again in the same build folder.
    std::filesystem::copy_file(file, std::string(TARVO_TEST_BINARY_DIR) + "/look-gallery.png",
                               std::filesystem::copy_options::overwrite_existing);
    Picture pic(file);
    ASSERT_TRUE(pic.s);
    const View& v = game->engine().view();
    // The point is local to the button and lies left of its middle, to hit the face and not the
    // caption; the half width is 1.3.
    uint32_t face = pic.at(v, b.toWorld({-1.0f, 0.1f}));
    EXPECT_GT(red(face), 180);  // the tomato-red button
    EXPECT_LT(green(face), 120);
    uint32_t fruit = pic.at(v, tomato.toWorld({0, -0.2f}));
    EXPECT_GT(red(fruit), 150);  // the emoji in colour, not a blank box
    EXPECT_LT(blue(fruit), 120);
    // A bare spot near a corner of the card: its half size is 3.2 by 4.25, so the point is 0.3 and
    // 0.45 inside the edges, clear of the widgets.
    uint32_t paper = pic.at(v, card.toWorld({2.9f, -3.8f}));
    EXPECT_GT(red(paper), 200);
    EXPECT_GT(green(paper), 180);
}

TEST_F(LookTest, RewardTipDrawsItsRows) {
    start();
    game->rewardAnis().push({RewardAni::Kind::Get, 0, {{"emoji:🍬", 2}, {"ui.gold", 300}}});
    game->runFrames(2);
    auto file = std::string(TARVO_TEST_BINARY_DIR) + "/look-reward-tip.png";
    std::string error;
    ASSERT_TRUE(game->engine().screenshot(file, error)) << error;
    Picture pic(file);
    ASSERT_TRUE(pic.s);
    const View& v = game->engine().view();
    const auto& rows = game->getTipAni().rows();
    // Must hold before rows[0] and rows[1] are read below.
    ASSERT_EQ(rows.size(), 2u);
    // Each row is a cream strip with its picture in colour: the candy and the golden coin.
    for (const GetItem* row : rows) {
        uint32_t strip = pic.at(v, row->toWorld({1.9f, 0.3f}));
        EXPECT_GT(red(strip), 200);
        EXPECT_GT(green(strip), 190);
        EXPECT_GT(blue(strip), 150);
    }
    uint32_t coin = pic.at(v, rows[1]->item->toWorld({0, 0}));
    EXPECT_GT(red(coin), 180);  // gold: much red and green, little blue
    EXPECT_GT(green(coin), 120);
    EXPECT_LT(blue(coin), 110);
    uint32_t candy = pic.at(v, rows[0]->item->toWorld({0, 0}));
    // The gap between the strongest and weakest channel measures colour without fixing a hue: a
    // grey (128, 128, 128) gives 0 and fails, while (230, 120, 90) gives 140 and passes.
    EXPECT_GT(std::max({red(candy), green(candy), blue(candy)}) - std::min({red(candy), green(candy), blue(candy)}), 60)
        << "the candy is drawn in colour, not a grey box";
}

}  // namespace tarvo::test
