#include "screens/GiftAni.h"

#include "progress/Config.h"

namespace tarvo {

GiftAni::GiftAni() : Node("giftAni") {
    setSize({20, 40});
    setBlocksInput(true);
    auto& dim = make<Panel>("backdrop", Vec2{20, 40}, Color::rgb(0x3A2110, 110), 0.f);
    dim.dropShadow = false;
    auto& card = make<Panel>("card", Vec2{5.6f, 4.4f}, Theme::paper, 0.35f);
    card.border = Theme::wood;
    auto& title = card.make<Label>("title", "A gift of props!", 0.42f, Theme::tomatoDark);
    title.bold = true;
    title.setPosition({0, 1.6f});
    // Sugar, salt, water, ice: the configured pictures when there are, emoji otherwise.
    const char* fallback[4] = {"emoji:🍬", "emoji:🧂", "emoji:💧", "emoji:🧊"};
    for (int i = 0; i < 4; ++i) {
        float x = -1.95f + 1.3f * float(i);
        std::string pic = fallback[i];
        if (Config::ins && i < int(Config::ins->propItems.size()) && !Config::ins->propItems[size_t(i)].sprite.empty())
            pic = Config::ins->propItems[size_t(i)].sprite;
        auto& img = card.make<Image>("prop" + std::to_string(i), pic, Vec2{0.95f, 0.95f});
        img.setPosition({x, 0.2f});
        propNum[size_t(i)] = &card.make<Label>("num" + std::to_string(i), "0", 0.36f, Theme::ink);
        propNum[size_t(i)]->bold = true;
        propNum[size_t(i)]->setPosition({x, -0.75f});
    }
}

void GiftAni::setPropNum(int num) {
    for (int i = 0; i < 4; ++i) propNum[size_t(i)]->text = std::to_string(num * oneGift[i]);
}

}  // namespace tarvo
