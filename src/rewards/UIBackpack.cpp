/*
 * Builds the backpack popup with its two tabs, and the small icon screen that opens it. The
 * constructor lays out both tab bodies once on the same card; the tab handlers then show one, hide
 * the other and repaint the tab backgrounds. Prop rows are copies of the player's data, built each
 * time the Props tab is opened, which also happens on each show, and thrown away when the other
 * tab is chosen. Guide entry 1 in the player's record links the icon, the Cookers tab and the
 * close button, which behave differently until closing the backpack sets it.
 */
#include "rewards/UIBackpack.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "flow/GameContext.h"
#include "platform/DialogCard.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/Progress.h"
#include "progress/PlayerData.h"
#include "rewards/PropItem.h"
#include "flow/UIMgr.h"

#include <algorithm>

namespace tarvo {

namespace {
// The saved list may be shorter than the step asked for; a missing entry counts as a step not yet
// done.
bool guideSet(size_t i) {
    const auto& g = PlayerData::data->guide;
    return i < g.size() && g[i];
}
// Index 0 is the picture of an unselected tab and 1 that of the selected one. A short list gives
// an empty name instead of a read past its end.
std::string tabBg(const Config& config, size_t i) {
    const auto& t = config.tabsBg;
    return i < t.size() ? t[i] : std::string();
}

constexpr float kCardShortfall = 1.6f;  // the card leaves room above and below in the view
constexpr float kTitleInset = 0.55f;
constexpr Vec2 kTabSize{2.6f, 0.7f};
constexpr float kTabPitch = 2.8f;
constexpr float kTabsInset = 1.5f;      // the tabs' centres below the card's top
constexpr float kListInset = 2.0f;      // the first prop row's top below the card's top
constexpr float kListMargin = 0.2f;     // the last row's bottom above the card's bottom
constexpr float kHintInset = 2.4f;
constexpr float kUpgradePanelY = -0.4f;
}  // namespace

UIBackpack::UIBackpack(GameContext& ctx) : Screen("uiBackpack", Kind::Popup), ctx_(ctx) {
    Vec2 view = viewSize();
    DialogCard dialog(*this, {view.x - 2 * Spacing::viewMargin, view.y - kCardShortfall}, {.fill = Theme::cream});
    Panel& card = dialog.card();
    float top = dialog.top();
    dialog.title("Backpack", TextSize::title, kTitleInset);
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    dialog.closeX([this] { onBtnClickColse(); });
    // Each tab: its background picture (active or inactive) under a clear button with its icon.
    const Vec2 propAt = rowAt(0, 2, kTabPitch, {0, top - kTabsInset});
    const Vec2 cookerAt = rowAt(1, 2, kTabPitch, {0, top - kTabsInset});
    propTabBg_ = &addImage(card, "propTabBg", tabBg(ctx_.config, 0), propAt, kTabSize);
    cookerTabBg_ = &addImage(card, "upgradeTabBg", tabBg(ctx_.config, 0), cookerAt, kTabSize);
    propImg = &addButton(card, "propTab", "Props", propAt, kTabSize, ButtonStyle::Tab, [this] { onBtnClickProp(); });
    propImg->picture = "emoji:🧂";
    cookerImg = &addButton(card, "upgradeTab", "Cookers", cookerAt, kTabSize, ButtonStyle::Tab,
                           [this] { onBtnClickupgrade(); });
    cookerImg->picture = "emoji:🍳";
    propbag = &card.make<Node>("propbag");
    propContent = &propbag->make<Node>("propContent");
    listTop_ = top - kListInset;
    // Heights are measured from the card's centre, so -top is its lower edge.
    listBottom_ = -top + kListMargin;
    upgradebag = &card.make<Node>("upgradebag");
    upgradePanel = &upgradebag->make<Node>("panel");
    upgradePanel->setPosition({0, kUpgradePanelY});
    addLabel(*upgradebag, "hint", "Upgrade your cookers with marrow and gold", {0, top - kHintInset}, TextSize::small,
             Theme::inkSoft);
    upgradebag->hide();
    // The template belongs to the screen and is never added to the node tree; the visible rows are
    // clones of it.
    template_ = std::make_unique<PropItem>("prop");
}

// Defined here because the unique_ptr to PropItem needs the complete type to delete it, and the
// header only declares that class.
UIBackpack::~UIBackpack() = default;

void UIBackpack::onShow() {
    onBtnClickProp();
}

void UIBackpack::clearActiveBg() {
    propTabBg_->picture = tabBg(ctx_.config, 0);
    cookerTabBg_->picture = tabBg(ctx_.config, 0);
}

// The row pointers do not own the rows, so the list is emptied together with the removal. Renaming
// first frees the prop<k> names for the rows built next.
void UIBackpack::clearChild() {
    for (PropItem* r : childs) {
        r->setName("gone");
        r->remove();
    }
    childs.clear();
}

// Rebuilds all rows from scratch; clearChild must run before the loop, or the old rows would stay
// beneath the new ones.
void UIBackpack::onBtnClickProp() {
    clearActiveBg();
    propTabBg_->picture = tabBg(ctx_.config, 1);
    propbag->show();
    upgradebag->hide();
    clearChild();
    const auto& props = PlayerData::data->props;
    const auto& cfg = ctx_.config.propItems;
    const auto& frames = ctx_.config.propFrames;
    // Every row fits on the card: on a short view the rows shrink together.
    float need = float(props.size() - (props.empty() ? 0 : 1)) * PropItem::kPitch + PropItem::kHeight;
    // Rows only shrink and never grow: a room of 6 and a need of 8 give 0.75, while a need of 4
    // stays at 1.
    float scale = std::min(1.f, (listTop_ - listBottom_) / need);
    for (size_t k = 0; k < props.size(); ++k) {
        const auto& p = props[k];
        static const CfgProp none;
        // An item index outside the configuration falls back to an empty record, so the row still
        // appears, with its count.
        const CfgProp& c = p.item >= 0 && p.item < int(cfg.size()) ? cfg[p.item] : none;
        auto row = template_->cloneAs<PropItem>();
        row->setName("prop" + std::to_string(k));
        row->show();
        // Positions are row centres. When the rows are shrunk, the last one's bottom lands exactly
        // on listBottom_, because scale * need is then the whole room.
        row->setPosition({0, listTop_ - scale * (PropItem::kHeight / 2 + PropItem::kPitch * float(k))});
        row->setScale(scale);
        PropItem& r = propContent->add(std::move(row));
        // A locked prop shows its unlock condition where the description would be. The frame
        // follows the row's place in the list, not the item index.
        r.init(c.sprite, p.number, p.unlock ? c.desc : c.unlockCondition, c.name,
               k < frames.size() ? frames[k] : std::string(), p.unlock);
        childs.push_back(&r);
    }
}

void UIBackpack::onBtnClickupgrade() {
    // The member flag limits this hint to once per screen object; the saved guide entry ends it
    // for good.
    if (!guideSet(1) && !guide) {
        guide = true;
        ctx_.ui.showGuide(-1);
        // The step never sends the player to a purchase that refuses them: short of goods, its
        // line says what is missing instead.
        if (CookingProgress::anyUpgradeBuyable(ctx_.config, *PlayerData::data))
            ctx_.ui.showGuide(UIMgr::COOKER2);
        else
            ctx_.ui.showGuide(UIMgr::COOKER2, "Upgrades take marrow and gold: cook dishes to earn them");
    }
    clearActiveBg();
    cookerTabBg_->picture = tabBg(ctx_.config, 1);
    upgradebag->show();
    propbag->hide();
    clearChild();
}

// The close that finds guide entry 1 unset records it and sends the player to the country menus;
// later closes only pop the popup.
void UIBackpack::onBtnClickColse() {
    ctx_.ui.popUi(this);
    if (!guideSet(1)) {
        ctx_.progress.setGuide(1);
        ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
    }
}

UIBackpackIcon::UIBackpackIcon(GameContext& ctx) : Screen("uiBackpackIcon", Kind::Overlay), ctx_(ctx) {
    Button& b = addButton(*this, "icon", "", CornerBadges::at(1, viewSize()), CornerBadges::size, ButtonStyle::Offer,
                          [this] { onBtnClickIcon(); });
    b.picture = "emoji:🎒";
}

// Until guide entry 1 is set, each tap on the icon shows the first cooker step again, after the
// backpack has been pushed.
void UIBackpackIcon::onBtnClickIcon() {
    ctx_.ui.pushUi(ctx_.ui.uiBackpack, true);
    if (!guideSet(1)) {
        ctx_.ui.showGuide(-1);
        ctx_.ui.showGuide(UIMgr::COOKER1);
    }
}

}  // namespace tarvo
