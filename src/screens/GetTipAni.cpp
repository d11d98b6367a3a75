/*
 * Presents either a list of received goods or a level-up on one shared card. The constructor
 * builds both forms side by side; setGetItems stores what to present, and onShow hides one form,
 * fills the other and resizes the card. Rows are cloned from a template kept outside the scene and
 * rebuilt for each goods list.
 */
#include "screens/GetTipAni.h"

#include "platform/DialogCard.h"
#include "progress/Config.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr Vec2 kCoverSize{20, 40};  // more than any view, so the queue's card shows alone
constexpr uint8_t kDim = 110;
constexpr float kCardWidth = 5.4f;
constexpr float kCardHeight = 5.2f;
constexpr float kTitleSize = 0.42f;
// The list of goods: the card grows by a row pitch per kind received.
constexpr float kMinHeight = 3.2f;
constexpr float kFrameHeight = 2.0f;   // the title and the margins around the rows
constexpr float kRowPitch = 0.95f;
constexpr float kFirstRowInset = 1.55f;
// The level-up form: the old badge, an arrow and the new badge.
constexpr float kLevelUpHeight = 4.2f;
constexpr float kLevelUpTitleSize = 0.46f;
constexpr float kLevelUpTitleInset = 0.4f;
constexpr float kBeforeSize = 1.5f;
constexpr float kAfterSize = 1.9f;
constexpr float kBadgeX = 1.4f;
constexpr float kArrowFont = 0.6f;
}  // namespace

GetTipAni::GetTipAni(const Config& config) : RewardPopup("getTipAni"), config_(config) {
    // The template is owned here and never added to the scene; rowTemplate is only a plain pointer
    // to it.
    template_ = std::make_unique<GetItem>();
    rowTemplate = template_.get();
    setSize(kCoverSize);
    setBlocksInput(true);
    card_ = &DialogCard(*this, {kCardWidth, kCardHeight}, {.dim = kDim, .radius = DialogCard::kRadiusSoft}).card();
    getreward = &card_->make<Node>("getreward");
    auto& title = getreward->make<Label>("title", "You got", kTitleSize, Theme::tomatoDark);
    title.bold = true;
    title.setPosition({0, kCardHeight / 2 - Spacing::titleInset});
    content = &getreward->make<Node>("content");
    leveUpObj = &card_->make<Node>("levelUp");
    auto& lt = leveUpObj->make<Label>("title", "Level up!", kLevelUpTitleSize, Theme::tomatoDark);
    lt.bold = true;
    lt.setPosition({0, kLevelUpHeight / 2 - kLevelUpTitleInset});
    before = &leveUpObj->make<Image>("before", "", Vec2{kBeforeSize, kBeforeSize});
    before->setPosition({-kBadgeX, 0});
    after = &leveUpObj->make<Image>("after", "", Vec2{kAfterSize, kAfterSize});
    after->setPosition({kBadgeX, 0});
    auto& arrow = leveUpObj->make<Label>("arrow", "→", kArrowFont, Theme::wood);
    arrow.bold = true;
}

// Only stores the data. The rows and the form change in onShow, so call this before showing the
// pop-up.
void GetTipAni::setGetItems(std::vector<getItem> items, bool levelUp) {
    getItems = std::move(items);
    levelUpAni = levelUp;
}

void GetTipAni::onShow() {
    if (levelUpAni) {
        getreward->hide();
        const Config* cfg = &config_;
        int lv = PlayerData::data->playerLevel;
        // Level n has its icon at index n - 1, so reaching level 3 shows entries 1 and 2. The
        // range test keeps level 1, which has no predecessor, and levels past the table from
        // indexing outside it.
        if (lv >= 2 && lv - 1 < int(cfg->playerLevels.size()) + 0 && lv - 2 >= 0) {
            before->picture = cfg->playerLevels[size_t(lv - 2)].icon;
            after->picture = cfg->playerLevels[size_t(lv - 1)].icon;
        }
        card_->setSize({kCardWidth, kLevelUpHeight});
        leveUpObj->show();
        return;
    }
    leveUpObj->hide();
    // Rows of an earlier showing are taken out of the scene before the list of pointers to them is
    // dropped.
    for (GetItem* row : childs) row->remove();
    childs.clear();
    int shown = 0;
    for (const getItem& it : getItems) {
        // Counts only the goods that will get a row, by the same test as the loop below, so the
        // card height fits them.
        if (it.num > 0) ++shown;
    }
    // The card grows with the rows; the title stays at its top.
    float h = std::max(kMinHeight, kFrameHeight + kRowPitch * float(shown));
    card_->setSize({kCardWidth, h});
    getreward->findAs<Label>("title")->setPosition({0, h / 2 - Spacing::titleInset});
    // Three goods give a height of 2.0 + 2.85 = 4.85, so the first row is at 2.425 - 1.55 = 0.875
    // and the others at -0.075 and -1.025. One good would give 2.95, which is raised to the 3.2
    // minimum.
    float top = h / 2 - kFirstRowInset;
    int i = 0;
    for (const getItem& it : getItems) {
        if (it.num <= 0) continue;
        auto row = rowTemplate->cloneAs<GetItem>();
        row->setScale(1.f);
        // The index advances only for rows shown, so counts of 5, 0 and 2 leave no gap between the
        // first and third goods.
        row->setPosition({0, top - kRowPitch * float(i++)});
        // The content node takes ownership of the row; childs keeps a plain pointer for the next
        // clean-up.
        GetItem& r = content->add(std::move(row));
        r.show();
        r.init(it.img, it.num);
        childs.push_back(&r);
    }
    getreward->show();
}

}  // namespace tarvo
