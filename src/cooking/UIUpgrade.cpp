/*
 * Lays out four cooker slots above a detail area and runs the upgrade purchase. The selected slot
 * (active) and the card toggle (card) are the shared state, and onUpgradeClick is the central
 * refresh: showing the panel, tapping a slot, toggling the card and buying all end there. setImage
 * has to run before it whenever levels may have changed, because the detail picture can be copied
 * from the slot picture. After a purchase the flash goes through the shared animation queue, which
 * must be told when it has ended.
 */
#include "cooking/UIUpgrade.h"

#include "flow/GameContext.h"
#include "platform/Layout.h"

#include "platform/WrapLabel.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "platform/SoundMgr.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tarvo {

namespace {
constexpr Vec2 kSlot{1.45f, 1.45f};
constexpr float kSlotY = 2.45f, kSlotDx = 1.6f;
const char* const kNames[] = {"Pantry", "Register", "Oven", "Fridge"};

// A tap target without a look of its own: the slot's pictures show through.
class SlotTap final : public Node {
public:
    SlotTap(std::string name, Vec2 size, std::function<void()> onTap) : Node(std::move(name)), onTap_(std::move(onTap)) {
        setSize(size);
    }
    bool interactive() const override { return true; }
    // Only a release inside the target counts, so sliding off before letting go cancels the tap.
    void pointerUp(Vec2, bool inside) override {
        if (inside && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

// Row L holds the price of reaching level L and the slot background of a cooker at L. A cooker at
// level 2 is therefore priced from row 3 and drawn with row 2.
const CfgUpgradeLevel* priceOf(const Config& config, int level) {
    const auto& t = config.cookerUpgradeLevels;
    return level >= 0 && level < int(t.size()) ? &t[level] : nullptr;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

int levelOf(const Config& config, int i) { return CookingProgress::upgradeLevel(config, *PlayerData::data, i); }

// A level beyond the cooker's table gives the effect of its last row; an unknown cooker or an
// empty table gives 0.
int effectAt(const Config& config, int i, int level) {
    const auto& ups = config.cookerUpgrade;
    if (i < 0 || i >= int(ups.size()) || ups[i].level.empty()) return 0;
    return ups[i].level[std::clamp(level, 0, int(ups[i].level.size()) - 1)].effect;
}
}  // namespace

CookerUpgradeAni::CookerUpgradeAni() : Node("upgradeAni") {
    for (int L = 1; L <= 5; ++L) lights.push_back("ui.upgrade.light." + std::to_string(L));
    Panel& shade = make<Panel>("shade", Vec2{6.6f, 9.6f}, Color::rgb(0x3A2110, 150), 0.3f);
    shade.dropShadow = false;
    // Keeps taps from reaching the panel underneath while the flash is up.
    shade.setBlocksInput(true);
    light = &make<Image>("light", "", Vec2{4.2f, 4.2f});
    cookerImg = &make<Image>("cooker", "", Vec2{2.2f, 2.2f});
    Label& t = make<Label>("title", "Upgraded!", 0.46f, Theme::cream);
    t.bold = true;
    t.setPosition({0, -2.0f});
}

void CookerUpgradeAni::setImage(int level, const std::string& cooker) {
    // Levels count from 1 and the list from 0: level 1 takes lights[0], level 5 takes lights[4].
    // Other levels, such as 0 or 6, show no rays.
    light->picture = level >= 1 && level <= int(lights.size()) ? lights[level - 1] : std::string();
    cookerImg->picture = cooker;
}

// The cooker grows by 3 per second and stops at full size: from the 0.3 set by upgradeAni that
// takes about 0.23 seconds. The rays keep turning for as long as the flash is shown.
void CookerUpgradeAni::update(double dt) {
    light->setRotation(light->rotation() + 60.f * float(dt));
    float s = cookerImg->scale().x;
    cookerImg->setScale(std::min(1.f, s + float(dt) * 3.f));
}

UIUpgrade::UIUpgrade(GameContext& ctx) : Node("upgrade"), aniQueue_(ctx.aniQueue), ctx_(ctx) {
    for (int i = 0; i < 4; ++i) {
        // Centres the row on the panel: the slots land at x -2.4, -0.8, 0.8 and 2.4, leaving 0.15
        // between tap targets 1.45 wide.
        float x = kSlotDx * (float(i) - 1.5f);
        Node& slot = make<Node>("slotNode" + std::to_string(i));
        slot.setPosition({x, kSlotY});
        upgrade[i] = &slot;
        slotBackgrounds[i] = &slot.make<Image>("bg", "", kSlot);
        upgradeimg[i] = &slot.make<Image>("cooker", "", Vec2{1.15f, 1.15f});
        upgradeactive[i] = &slot.make<Node>("active");
        upgradeactiveimg[i] = &upgradeactive[i]->make<Image>("frame", "", Vec2{1.6f, 1.6f});
        names_[i] = &slot.make<Label>("name", kNames[i], 0.2f, Theme::inkSoft);
        names_[i]->setPosition({0, -0.95f});
        // The tap target is a child of the panel, not of the slot, so hiding or scaling the slot
        // in onUpgradeClick and appear does not affect it.
        SlotTap& tap = make<SlotTap>("slot" + std::to_string(i), kSlot, [this, i] {
            ctx_.sound.playClick();
            onUpgradeClick(i);
        });
        tap.setPosition({x, kSlotY});
        UpdateImg[i] = &make<Image>("badge" + std::to_string(i), "ui.upgrade.badge", Vec2{0.42f, 0.42f});
        UpdateImg[i]->setPosition({x + 0.58f, kSlotY + 0.58f});
    }

    Panel& detail = make<Panel>("detail", Vec2{6.4f, 4.6f}, Theme::paper);
    detail.setPosition({0, -1.1f});
    detail.dropShadow = false;
    main = &make<Image>("main", "", Vec2{1.6f, 1.6f});
    main->setPosition({-2.0f, 0.55f});
    Label& now = make<Label>("nowCaption", "Now", 0.2f, Theme::inkSoft);
    now.setPosition({-0.35f, 0.95f});
    before = &make<Label>("before", "", 0.44f);
    before->bold = true;
    before->setPosition({-0.35f, 0.45f});
    make<Label>("arrow", "→", 0.44f, Theme::tomato).setPosition({0.65f, 0.45f});
    Label& next = make<Label>("nextCaption", "Next", 0.2f, Theme::inkSoft);
    next.setPosition({1.65f, 0.95f});
    after = &make<Label>("after", "", 0.44f, Theme::leafDark);
    after->bold = true;
    after->setPosition({1.65f, 0.45f});
    desc = &wrappedText(*this, "desc", "", 5.6f, 0.22f, Theme::ink);
    desc->setPosition({0, -0.55f});

    make<Image>("marrowIcon", "emoji:🦴", Vec2{0.42f, 0.42f}).setPosition({-2.4f, -1.4f});
    marrowNeed = &make<Label>("marrowNeed", "", 0.26f);
    marrowNeed->setPosition({-1.5f, -1.4f});
    make<Image>("goldIcon", "ui.gold", Vec2{0.42f, 0.42f}).setPosition({0.4f, -1.4f});
    goldNeed = &make<Label>("goldNeed", "", 0.26f);
    goldNeed->setPosition({1.5f, -1.4f});

    Button& use = applyStyle(make<Button>("useCard", "Use card", Vec2{2.4f, 0.7f}), ButtonStyle::Offer);
    use.picture = "ui.upgrade.card";
    use.setPosition({-1.6f, -2.6f});
    use.onClick = [this] { onClickCard(); };
    cards[0] = &use;
    // Lies exactly where "Use card" does; update shows one of the two, depending on whether a card
    // is held.
    Button& none = applyStyle(make<Button>("noCard", "No card", Vec2{2.4f, 0.7f}), ButtonStyle::Waiting);
    none.setPosition({-1.6f, -2.6f});
    none.onClick = [this] { onClickCard(); };
    cards[1] = &none;
    Image& on = make<Image>("cardOn", "emoji:✅", Vec2{0.4f, 0.4f});
    on.setPosition({-0.55f, -2.35f});
    cards[2] = &on;
    btnUpgrade = &applyStyle(make<Button>("buy", "Upgrade", Vec2{2.6f, 0.8f}), ButtonStyle::Primary);
    btnUpgrade->setPosition({1.6f, -2.6f});
    btnUpgrade->onClick = [this] { onBtnUpdateClick(); };

    cookerUpgradeAni = &make<CookerUpgradeAni>();
    cookerUpgradeAni->setPosition({0, 0.3f});
    cookerUpgradeAni->hide();
}

// Each opening starts at cooker 0, whatever was selected before.
void UIUpgrade::onShow() {
    setImage();
    onUpgradeClick(0);
}

void UIUpgrade::update(double) {
    const auto& d = *PlayerData::data;
    cards[2]->setVisible(card);
    bool hasCard = CookingProgress::propCount(d, PlayerData::kUpgradeCard) > 0;
    cards[0]->setVisible(hasCard);
    cards[1]->setVisible(!hasCard);
}

std::string UIUpgrade::getUpgradeBgSprite(int i) const {
    const auto* p = priceOf(ctx_.config, levelOf(ctx_.config, i));
    return p ? p->sprite : std::string();
}

std::string UIUpgrade::getUpgradeActiveSprite(int i) const {
    const auto& t = ctx_.config.cookerUpgradeActiveLevelImg;
    int L = levelOf(ctx_.config, i);
    return L >= 0 && L < int(t.size()) ? t[L] : std::string();
}

// The stored item of the slot picks the cooker whose pictures are used. A slot without an entry,
// or with an item outside the table, falls back to its own index, and a level past the last row
// uses the last picture.
std::string UIUpgrade::getUpgradeSprite(int i) const {
    const auto& ups = ctx_.config.cookerUpgrade;
    const auto& d = *PlayerData::data;
    int item = i < int(d.upgrades.size()) ? d.upgrades[i].item : i;
    if (item < 0 || item >= int(ups.size())) item = i;
    if (item < 0 || item >= int(ups.size()) || ups[item].level.empty()) return {};
    return ups[item].level[std::min(levelOf(ctx_.config, i), int(ups[item].level.size()) - 1)].sprite;
}

void UIUpgrade::setImage() {
    for (int i = 0; i < 4; ++i) {
        slotBackgrounds[i]->picture = getUpgradeBgSprite(i);
        upgradeactiveimg[i]->picture = getUpgradeActiveSprite(i);
        upgradeimg[i]->picture = getUpgradeSprite(i);
    }
}

// Relies on active being 0 to 3, which onUpgradeClick checks before storing it.
void UIUpgrade::setActiveBg() {
    for (Node* n : upgradeactive) n->hide();
    upgradeactive[active]->show();
}

void UIUpgrade::setUpdateImg() {
    const auto& d = *PlayerData::data;
    for (int i = 0; i < 4; ++i) {
        bool show = false;
        if (CookingProgress::hasNextLevel(ctx_.config, d, i)) {
            // The price belongs to the level being bought, hence the + 1. A cooker without a next
            // level never gets this far and shows no badge.
            const auto* p = priceOf(ctx_.config, levelOf(ctx_.config, i) + 1);
            show = p && CookingProgress::propCount(d, PlayerData::kMarrow) > p->needMarrow && d.gold > p->needgold;
        }
        UpdateImg[i]->setVisible(show);
    }
}

// Pops the slot from 0.8 to full size. The sine term adds a bulge that is gone at both ends:
// halfway the scale is 0.8 + 0.1 + 0.08 = 0.98. Time advances by a fixed 1/60 per frame, so the
// real duration follows the frame rate.
Routine UIUpgrade::appear(int i) {
    Node* n = upgrade[i];
    for (float t = 0; t < 0.25f; t += 1.f / 60) {
        n->setScale(0.8f + 0.2f * t / 0.25f + 0.08f * std::sin(t / 0.25f * float(M_PI)));
        co_await nextFrame();
    }
    // The loop stops without landing exactly on the end value, so the scale is set outright.
    n->setScale(1.f);
}

void UIUpgrade::onUpgradeClick(int i) {
    if (i < 0 || i > 3) return;
    // Stored first, because setActiveBg reads it.
    active = i;
    upgrade[i]->hide();
    upgrade[i]->show();
    startRoutine(appear(i));
    setActiveBg();
    setUpdateImg();
    const auto& d = *PlayerData::data;
    const auto& cfg = ctx_.config;
    int L = levelOf(ctx_.config, i);
    bool hasNext = CookingProgress::hasNextLevel(cfg, d, i);
    before->text = std::to_string(effectAt(ctx_.config, i, L));
    after->text = hasNext ? std::to_string(effectAt(ctx_.config, i, L + 1)) : before->text;
    // Shows the cooker as it will look after the upgrade, or as it is now at the top level. The L
    // + 1 lookup is unchecked and depends on hasNext.
    if (hasNext && i < int(cfg.cookerUpgrade.size())) main->picture = cfg.cookerUpgrade[i].level[L + 1].sprite;
    else main->picture = upgradeimg[i]->picture;
    desc->text = i < int(cfg.cookerUpgrade.size()) ? replaceAll(cfg.cookerUpgrade[i].desc, "{{num}}", before->text)
                                                   : std::string();
    int marrow = CookingProgress::propCount(d, PlayerData::kMarrow);
    // With the card on, the prices read as 0 and the only condition for the button is that a next
    // level exists.
    if (card) {
        marrowNeed->text = std::to_string(marrow) + "/0";
        goldNeed->text = std::to_string(d.gold) + "/0";
        btnUpgrade->setEnabled(hasNext);
        return;
    }
    const auto* p = hasNext ? priceOf(ctx_.config, L + 1) : nullptr;
    int needMarrow = p ? p->needMarrow : 0, needGold = p ? p->needgold : 0;
    marrowNeed->text = std::to_string(marrow) + "/" + std::to_string(needMarrow);
    goldNeed->text = std::to_string(d.gold) + "/" + std::to_string(needGold);
    // The button stays enabled when the player is short of marrow or gold; the purchase then
    // answers with a toast. A marrow price of 0 disables it, which covers the top level, where p
    // is null.
    btnUpgrade->setEnabled(true);
    if (needMarrow == 0) btnUpgrade->setEnabled(false);
}

void UIUpgrade::onClickCard() {
    // Without a card in hand the toggle stays as it is, and the tap merely refreshes the details.
    if (CookingProgress::propCount(*PlayerData::data, PlayerData::kUpgradeCard) >= 1) card = !card;
    onUpgradeClick(active);
}

void UIUpgrade::onBtnUpdateClick() {
    const auto& d = *PlayerData::data;
    if (d.guide.size() > 1 && !d.guide[1]) ctx_.ui.showGuide(-1);
    using Buy = CookingProgress::Buy;
    Buy result = ctx_.cooking.buyUpgrade(active, card);
    // Both refusals return before anything on the panel changes, so the card toggle stays on for
    // another try.
    if (result == Buy::TopLevel) return;
    if (result == Buy::LackOfResources) {
        ctx_.ui.toast("Lack of resources");
        return;
    }
    // The toggle covers one purchase; it is cleared before the refresh below so that the next
    // level shows its normal price.
    if (card) card = false;
    // The slot pictures must be renewed first: at the top level onUpgradeClick copies the slot's
    // picture into the detail area.
    setImage();
    onUpgradeClick(active);
    // The queue runs the routine, so closing the backpack cannot leave the queue waiting.
    aniQueue_.pushQueue([this] { aniQueue_.startRoutine(upgradeAni()); });
}

Routine UIUpgrade::upgradeAni() {
    ctx_.sound.play(ctx_.config.audios.cookerUpgrade, 1);
    cookerUpgradeAni->setImage(levelOf(ctx_.config, active), getUpgradeSprite(active));
    // Set back on each run, since the last flash left the cooker at full size and update only ever
    // grows it.
    cookerUpgradeAni->cookerImg->setScale(0.3f);
    cookerUpgradeAni->show();
    co_await waitSeconds(1.5);
    cookerUpgradeAni->hide();
    // Comes last, after the flash is hidden, so that the queue learns of the end only when the
    // screen is clear for the next animation.
    aniQueue_.completedAni();
}

}  // namespace tarvo
