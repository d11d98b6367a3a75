/*
 * Builds a pop-up with four prop pictures and a count under each. The node is larger than the view
 * and blocks input, so nothing beneath it reacts while it shows. The counts start at "0", so
 * setPropNum has to run before the pop-up is shown; it changes only the labels and adds nothing to
 * the player's props.
 */
#include "screens/GiftAni.h"

#include "platform/DialogCard.h"
#include "progress/Config.h"
#include "progress/Progress.h"

namespace tarvo {

namespace {
constexpr Vec2 kCoverSize{20, 40};  // more than any view, so the queue's card shows alone
constexpr Vec2 kCardSize{5.6f, 4.4f};
constexpr uint8_t kDim = 110;
constexpr float kTitleSize = 0.42f;
constexpr float kPropsY = 0.2f;
constexpr float kPropPitch = 1.3f;
constexpr float kPropSize = 0.95f;
constexpr float kCountY = -0.75f;
constexpr float kCountFont = 0.36f;
}  // namespace

GiftAni::GiftAni(const Config& config) : RewardPopup("giftAni") {
    setSize(kCoverSize);
    setBlocksInput(true);
    DialogCard dialog(*this, kCardSize,
                      {.dim = kDim, .radius = DialogCard::kRadiusSoft});
    Panel& card = dialog.card();
    dialog.title("A gift of props!", kTitleSize, Spacing::titleInset, Theme::tomatoDark);
    // Sugar, salt, water, ice: the configured pictures when there are, emoji otherwise.
    const char* fallback[4] = {"emoji:🍬", "emoji:🧂", "emoji:💧", "emoji:🧊"};
    for (int i = 0; i < 4; ++i) {
        float x = rowAt(i, 4, kPropPitch).x;
        std::string pic = fallback[i];
        // The list may be shorter than four or have an empty sprite; the size check comes first,
        // so no missing entry is read.
        if (i < int(config.propItems.size()) && !config.propItems[size_t(i)].sprite.empty())
            pic = config.propItems[size_t(i)].sprite;
        auto& img = card.make<Image>("prop" + std::to_string(i), pic, Vec2{kPropSize, kPropSize});
        img.setPosition({x, kPropsY});
        propNum[size_t(i)] = &card.make<Label>("num" + std::to_string(i), "0", kCountFont, Theme::ink);
        propNum[size_t(i)]->bold = true;
        propNum[size_t(i)]->setPosition({x, kCountY});
    }
}

void GiftAni::setPropNum(int num) {
    // num counts bundles, not props: for 2, each label shows twice its kBundle entry.
    for (int i = 0; i < 4; ++i) propNum[size_t(i)]->text = std::to_string(num * Progress::kBundle[size_t(i)]);
}

}  // namespace tarvo
