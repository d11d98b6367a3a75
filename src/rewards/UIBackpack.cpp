#include "rewards/UIBackpack.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "rewards/PropItem.h"
#include "platform/UIMgr.h"

namespace tarvo {

namespace {
bool guideSet(size_t i) {
    const auto& g = PlayerData::data->guide;
    return i < g.size() && g[i];
}
std::string tabBg(size_t i) {
    const auto& t = Config::ins->tabsBg;
    return i < t.size() ? t[i] : std::string();
}
}  // namespace

UIBackpack::UIBackpack() : Screen("uiBackpack", Kind::Popup) {
    addBackdrop();
    Vec2 view = viewSize();
    Vec2 cardSize{view.x - 0.4f, view.y - 1.6f};
    Panel& card = addPanel(*this, "card", {0, 0}, cardSize, Theme::cream);
    card.border = Theme::wood;
    float top = cardSize.y / 2;
    addLabel(card, "title", "Backpack", {0, top - 0.55f}, 0.44f).bold = true;
    activePart = &card.make<Node>("activePart");
    addLabel(*activePart, "garland", "❄  ✦  ❄", {0, top - 1.0f}, 0.24f, Theme::leafDark);
    activePart->hide();
    addButton(card, "close", "X", {cardSize.x / 2 - 0.5f, top - 0.5f}, {0.65f, 0.65f}, [this] { onBtnClickColse(); },
              Theme::inkSoft);
    propImg = &addButton(card, "propTab", "Props", {-1.4f, top - 1.5f}, {2.6f, 0.7f}, [this] { onBtnClickProp(); },
                         Theme::tomato.withAlpha(0));
    cookerImg = &addButton(card, "upgradeTab", "Cookers", {1.4f, top - 1.5f}, {2.6f, 0.7f},
                           [this] { onBtnClickupgrade(); }, Theme::tomato.withAlpha(0));
    propbag = &card.make<Node>("propbag");
    propContent = &propbag->make<Node>("propContent");
    propContent->setPosition({0, top - 2.6f});
    upgradebag = &card.make<Node>("upgradebag");
    upgradePanel = &upgradebag->make<Node>("panel");
    upgradePanel->setPosition({0, -0.4f});
    addLabel(*upgradebag, "hint", "Upgrade your cookers with marrow and gold", {0, top - 2.4f}, 0.22f,
             Theme::inkSoft);
    upgradebag->hide();
    template_ = std::make_unique<PropItem>("prop");
}

UIBackpack::~UIBackpack() = default;

void UIBackpack::onShow() {
    activePart->setVisible(!Config::ins->campaignEnd);
    onBtnClickProp();
}

void UIBackpack::clearActiveBg() {
    propImg->picture = tabBg(0);
    cookerImg->picture = tabBg(0);
}

void UIBackpack::clearChild() {
    for (PropItem* r : childs) {
        r->setName("gone");
        r->remove();
    }
    childs.clear();
}

void UIBackpack::onBtnClickProp() {
    clearActiveBg();
    propImg->picture = tabBg(1);
    propbag->show();
    upgradebag->hide();
    clearChild();
    const auto& props = PlayerData::data->props;
    const auto& cfg = Config::ins->propItems;
    const auto& frames = Config::ins->propFrames;
    for (size_t k = 0; k < props.size(); ++k) {
        const auto& p = props[k];
        static const CfgProp none;
        const CfgProp& c = p.item >= 0 && p.item < int(cfg.size()) ? cfg[p.item] : none;
        auto row = template_->cloneAs<PropItem>();
        row->setName("prop" + std::to_string(k));
        row->show();
        row->setPosition({0, -1.38f * float(k)});
        PropItem& r = propContent->add(std::move(row));
        r.init(c.sprite, p.number, p.unlock ? c.desc : c.unlockCondition, c.name,
               k < frames.size() ? frames[k] : std::string(), p.unlock);
        childs.push_back(&r);
    }
}

void UIBackpack::onBtnClickupgrade() {
    if (!guideSet(1) && !guide) {
        guide = true;
        UIMgr::ins->showGuide(-1);
        UIMgr::ins->showGuide(UIMgr::COOKER2);
    }
    clearActiveBg();
    cookerImg->picture = tabBg(1);
    upgradebag->show();
    propbag->hide();
    clearChild();
}

void UIBackpack::onBtnClickBpIcon() {
    UIMgr::ins->pushUi(UIMgr::ins->uiBackpack, true);
    if (!guideSet(1)) {
        UIMgr::ins->showGuide(-1);
        UIMgr::ins->showGuide(UIMgr::COOKER1);
    }
}

void UIBackpack::onBtnClickColse() {
    UIMgr::ins->popUi();
    if (!guideSet(1)) {
        auto& g = PlayerData::data->guide;
        if (g.size() > 1) g[1] = true;
        UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus);
    }
}

UIBackpackIcon::UIBackpackIcon() : Screen("uiBackpackIcon", Kind::Overlay) {
    Vec2 view = viewSize();
    Button& b = addButton(*this, "icon", "", {view.x / 2 - 0.6f, view.y / 2 - 1.55f}, {0.9f, 0.9f},
                          [] { UIBackpack::onBtnClickBpIcon(); }, Theme::butter);
    b.picture = "emoji:🎒";
}

}  // namespace tarvo
