/*
 * Builds the screen of one dish and keeps it in step with the player's data. The dish is not
 * stored here: shownDish() looks it up from the current mission whenever it is needed, so reset()
 * must run after the mission changes to rebuild the rows and passLevel_. Rows are clones of one
 * template row and are listed in childs, which the rain routine uses to refresh freshness while it
 * falls. update() derives the state of Cook from the live freshness and the stored pass level, and
 * cookPulse() in turn reads that state to decide whether the button swells.
 */
#include "cooking/UICountryMenu.h"

#include "flow/GameContext.h"
#include "platform/UIEffectPlayer.h"
#include "progress/CookingProgress.h"
#include "play/HrdUtil.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "rewards/UIPropUnlock.h"
#include "flow/UIMgr.h"

#include <cmath>

namespace tarvo {

namespace {
constexpr Vec2 kRowSize{6.7f, 1.45f};
// The head card with the dish's name and stars, and Back on the top line.
constexpr float kHeadInset = 1.05f;  // centres below the view's top
constexpr Vec2 kHeadSize{4.6f, 1.35f};
constexpr float kNameInset = 0.8f;
constexpr float kNameFont = 0.4f;
constexpr float kStarsInset = 1.35f;
constexpr float kStarIconX = -0.55f;
constexpr float kStarIconSize = 0.42f;
constexpr float kStarsTextX = 0.2f;
constexpr Vec2 kBackSize{1.4f, 0.6f};
constexpr Vec2 kBackMargin{0.15f, 0.15f};
// The item rows from under the head down.
constexpr float kRowsInset = 2.75f;
// Rows are 1.45 high, so this pitch leaves 0.3 between them and the tight one below leaves 0.13.
constexpr float kRowPitch = 1.75f;
constexpr float kRowPitchTight = 1.58f;  // five items and more
constexpr int kLooseRows = 4;
// At the bottom: the best score, then Play, Cook and the rain cloud.
constexpr float kBestLift = 2.7f;  // centres above the view's bottom
// The score pill ends at 2.7 - 0.3 = 2.4 and the buttons begin at 1.45 + 0.4 = 1.85, so this line
// sits about midway.
constexpr float kLockedLift = 2.12f;  // why Cook is not yet open, between the best score and the buttons
constexpr Vec2 kBestSize{3.4f, 0.6f};
constexpr float kBestCaptionX = -0.55f;
constexpr float kBestCaptionFont = 0.24f;
constexpr float kBestScoreX = 0.9f;
constexpr float kActionsLift = 1.45f;
constexpr Vec2 kActionSize{2.2f, 0.8f};
// With the widths above, Play spans -3.35 to -1.15, Cook -0.8 to 1.4 and the cloud 2.0 to 3.2;
// widening one means moving its neighbours.
constexpr float kPlayX = -2.25f;
constexpr float kCookX = 0.3f;
constexpr float kCloudX = 2.6f;
constexpr Vec2 kCloudSize{1.2f, 0.8f};
constexpr Color kCloudFill = Color::rgb(0x6CA6CD);
constexpr Vec2 kCookSparkle{2.4f, 1.0f};
constexpr Vec2 kCookCaption{0.9f, 0.4f};  // the sparkles keep out of "Cook"

// Gives null when the mission's country or menu index falls outside the player's lists, so callers
// must check it. The pointer leads into the player data itself, so a fresh call shows current
// stars, freshness and score.
const PlayerData::Menu* shownDish() {
    const auto& m = *PlayerData::mission;
    const auto& cs = PlayerData::data->countries;
    if (m.country < 0 || m.country >= int(cs.size())) return nullptr;
    const auto& menus = cs[m.country].menus;
    if (m.menu < 0 || m.menu >= int(menus.size())) return nullptr;
    return &menus[m.menu];
}
}  // namespace

MenuPrevItem::MenuPrevItem(std::string name) : Cloneable(std::move(name)) {
    // A menu item's row: its picture on a plate at the left, the name over three stars in the
    // middle, the freshness and its bar at the right.
    constexpr float kRowRadius = 0.3f;
    constexpr float kPlateSize = 1.15f;
    constexpr float kPlateX = -2.7f;
    constexpr float kPictureSize = 0.9f;
    constexpr Vec2 kTitle{-0.95f, 0.36f};
    constexpr Vec2 kStars{-1.1f, -0.2f};  // the middle star
    constexpr float kStarPitch = 0.5f;
    constexpr float kStarSize = 0.42f;
    constexpr float kFreshX = 1.65f;
    constexpr float kFreshY = 0.3f;
    constexpr Vec2 kBarSize{2.6f, 0.26f};
    constexpr float kBarY = -0.22f;
    setSize(kRowSize);
    Panel& card = make<Panel>("card", kRowSize, Theme::cream, kRowRadius);
    card.border = Theme::wood;
    Panel& plate = card.make<Panel>("plate", Vec2{kPlateSize, kPlateSize}, Color::rgb(0xFFFFFF), kPlateSize / 2);
    plate.setPosition({kPlateX, 0});
    plate.border = Theme::wood.withAlpha(120);
    plate.make<Image>("imgPrev", "", Vec2{kPictureSize, kPictureSize});
    card.make<Label>("title", "", TextSize::body, Theme::ink).setPosition(kTitle);
    for (int i = 0; i < 3; ++i) {
        Vec2 at = rowAt(i, 3, kStarPitch, kStars);
        Image& s = card.make<Image>("star" + std::to_string(i), "ui.star.on", Vec2{kStarSize, kStarSize});
        s.setPosition(at);
        // The unlit star is added second at the same spot, so the lit one has to be brought to the
        // front; hiding it then reveals the unlit star.
        card.make<Image>("starBase" + std::to_string(i), "ui.star.off", Vec2{kStarSize, kStarSize}).setPosition(at);
        s.bringToFront();
    }
    card.make<Label>("freshness", "", TextSize::small, Theme::inkSoft).setPosition({kFreshX, kFreshY});
    Slider& bar = card.make<Slider>("progress", kBarSize, 0.f, false);
    bar.setPosition({kFreshX, kBarY});
    bar.marks = {0.25f, 0.5f};  // where the bar turns yellow and green (50 lets the dish cook)
    bindChildren();
}

// The child pointers must lead to this row's own nodes, not to those of the row it was cloned
// from, so they are looked up again. A clone starts without a tap handler and ignores taps until
// reset() gives it one.
MenuPrevItem::MenuPrevItem(const MenuPrevItem& o) : Cloneable(o) {
    bindChildren();
    onTap = nullptr;
}

// Finds the parts by path, so the names here must match those given in the constructor. The star
// list is emptied first, which keeps it at three entries if this runs again.
void MenuPrevItem::bindChildren() {
    stars.clear();
    for (int i = 0; i < 3; ++i) stars.push_back(findAs<Image>("card/star" + std::to_string(i)));
    imgPrev = findAs<Image>("card/plate/imgPrev");
    freshness = findAs<Label>("card/freshness");
    progress = findAs<Slider>("card/progress");
    title = findAs<Label>("card/title");
}

void MenuPrevItem::init(const std::string& bg, int star, int fresh) {
    imgPrev->picture = bg;
    // The count is compared with the index: with star = 2, stars 0 and 1 are lit and star 2 stays
    // hidden.
    for (int i = 0; i < int(stars.size()); ++i) stars[i]->setVisible(i < star);
    updateFresh(fresh);
}

void MenuPrevItem::updateFresh(int fresh) {
    freshness->text = "Freshness " + std::to_string(fresh);
    // Freshness counts to 100 while the bar runs from 0 to 1, so 60 fills it to 0.6. The colours
    // change exactly at 50 and 25: 49 is still butter, 24 is tomato.
    progress->setValue(float(fresh) / 100.f);
    // Fresh food is green, tired food turns to butter and then to tomato.
    progress->fill = fresh >= 50 ? Theme::leaf : fresh >= 25 ? Theme::butter : Theme::tomato;
}

UICountryMenu::UICountryMenu(GameContext& ctx) : Screen("uiCountryMenus", Kind::Base), ctx_(ctx) {
    Vec2 view = viewSize();
    Rect viewBox = boxOf(view);
    float top = view.y / 2;
    imgbg = &addImage(*this, "bg", "", {0, 0}, view);
    Panel& head = addPanel(*this, "head", {0, top - kHeadInset}, kHeadSize, Theme::cream);
    head.border = Theme::wood;
    textName = &addLabel(*this, "textName", "", {0, top - kNameInset}, kNameFont);
    textName->bold = true;
    addImage(*this, "starIcon", "ui.star.on", {kStarIconX, top - kStarsInset}, {kStarIconSize, kStarIconSize});
    textStars = &addLabel(*this, "textStars", "0/0", {kStarsTextX, top - kStarsInset}, TextSize::label);
    addButton(*this, "close", "Back", inside(viewBox, Anchor::TopLeft, kBackSize, kBackMargin), kBackSize,
              ButtonStyle::Close, [this] { onBtnClickClose(); });

    content = &make<Node>("content");
    content->setPosition({0, top - kRowsInset});
    // The template stays outside the screen's tree and only serves as the source of the clones
    // made in reset().
    template_ = std::make_unique<MenuPrevItem>("row");

    const Vec2 bestAt = anchor(viewBox, Anchor::Bottom, {0, kBestLift});
    Panel& best = addPanel(*this, "best", bestAt, kBestSize, Theme::cream);
    best.radius = kBestSize.y / 2;
    addLabel(best, "caption", "Best score", {kBestCaptionX, 0}, kBestCaptionFont, Theme::inkSoft);
    score = &addLabel(*this, "score", "0", {kBestScoreX, bestAt.y}, TextSize::label);
    score->bold = true;
    const float actionsY = anchor(viewBox, Anchor::Bottom, {0, kActionsLift}).y;
    addButton(*this, "start", "Play", {kPlayX, actionsY}, kActionSize, ButtonStyle::Primary,
              [this] { onBtnClickStart(); });
    btnCooking = &addButton(*this, "cook", "Cook", {kCookX, actionsY}, kActionSize,
                            ButtonStyle::Accent, [this] { onBtnClickCooking(); });
    // The sparkles twinkle on both sides of the caption, never over it.
    cookSparkle_ = &btnCooking->make<UIEffectPlayer>("sparkle", kCookSparkle, 7, kCookCaption);
    cookLocked_ = &addLabel(*this, "cookLocked", "", anchor(viewBox, Anchor::Bottom, {0, kLockedLift}), TextSize::note,
                            Theme::inkSoft);
    btnCloud = &addButton(*this, "cloud", "", {kCloudX, actionsY}, kCloudSize, [this] { onBtnClickCloud(); },
                          kCloudFill);
    btnCloud->picture = "emoji:🌧️";
    rain = &make<Node>("rain");
    Panel& shade = rain->make<Panel>("shade", view, Color::rgb(0x2B4A66, 60), 0.f);
    shade.dropShadow = false;
    for (int i = 0; i < 3; ++i)
        rain->make<Image>("cloud" + std::to_string(i), "ui.rain.cloud", Vec2{2.6f, 2.0f})
            .setPosition({-2.4f + 2.4f * float(i), top - 1.2f - 0.3f * float(i % 2)});
    // The drops get no position here; animateRain() places them once the rain is visible.
    for (int i = 0; i < 36; ++i) drops_.push_back(&rain->make<Image>("drop" + std::to_string(i), "ui.rain.drop", Vec2{0.16f, 0.3f}));
    rain->hide();
}

void UICountryMenu::onShow() {
    ctx_.ui.showOverlay(ctx_.ui.uiLevel, true);
    ctx_.ui.showOverlay(ctx_.ui.uiBackpackIcon, true);
    // The pulse has to be started on showing, since it runs as a routine beside update().
    startRoutine(cookPulse());
}

void UICountryMenu::onHide() {
    ctx_.ui.showOverlay(ctx_.ui.uiLevel, false);
    ctx_.ui.showOverlay(ctx_.ui.uiBackpackIcon, false);
}

// True when the shown dish has no freshness below 50; a single item at 49 is enough to refuse. A
// missing dish gives false, but an empty freshness list gives true, so update() also asks for a
// pass level above 0.
bool UICountryMenu::getFreshnessEnough() {
    const auto* dish = shownDish();
    if (!dish) return false;
    for (int f : dish->fresh)
        if (!(f > 49)) return false;
    return true;
}

// Offers a prop from the fifth menu on (index 4), chosen by country: ice for 0, water for 1, sugar
// for the rest. The pop-up opens only if unlockProp() reports success, and its picture and text
// are set before it is pushed.
void UICountryMenu::propUnlock() {
    auto& d = *PlayerData::data;
    const auto& m = *PlayerData::mission;
    if (d.active || m.menu < 4) return;
    int prop = m.country == 0 ? PlayerData::kIce : m.country == 1 ? PlayerData::kWater : PlayerData::kSugar;
    if (!ctx_.progress.unlockProp(prop)) return;
    auto* pop = ctx_.ui.get<UIPropUnlock>();
    const auto& props = ctx_.config.propItems;
    if (pop && prop < int(props.size())) pop->set(props[prop].sprite, props[prop].desc);
    ctx_.ui.pushUi(ctx_.ui.uiPropUnlock, true);
}

void UICountryMenu::reset() {
    propUnlock();
    auto& d = *PlayerData::data;
    const auto& m = *PlayerData::mission;
    const auto& guide = d.guide;
    // A step beyond the end of the saved list counts as not done, so a short or empty list is
    // handled like a new player's.
    auto g = [&](size_t i) { return i < guide.size() && guide[i]; };
    if (!g(0)) ctx_.ui.showGuide(UIMgr::MENU2);
    if (g(0) && !g(1)) ctx_.ui.showGuide(UIMgr::MENU4);
    passLevel_ = HrdUtil(ctx_).getMenuPassLevel(m.country, m.menu);

    for (MenuPrevItem* r : childs) {
        // The old rows give up their row<j> names before removal, because the rows built below
        // take the same names.
        r->setName("gone");
        r->remove();
    }
    // The pointers must be dropped before the early return below, or freshnessAdd() could reach
    // rows that have been removed.
    childs.clear();
    const PlayerData::Menu* dish = shownDish();
    // Both the configured dish and the player's entry are needed: the code below dereferences them
    // without further checks. On failure the list stays empty.
    if (!ctx_.config.dish(m.country, m.menu) || !dish) {
        Log::error("UICountryMenu: no dish " + std::to_string(m.country) + "/" + std::to_string(m.menu));
        return;
    }
    if (g(1) && passLevel_ >= 1 && !g(2) && !dish->giftFetched) ctx_.ui.showGuide(UIMgr::MENU3);
    // This looks at the pass level alone; update() then adds the freshness condition.
    btnCooking->setEnabled(passLevel_ > 0);

    const auto& country = *ctx_.config.country(m.country);
    const auto& food = *ctx_.config.dish(m.country, m.menu);
    imgbg->picture = country.bg;
    const auto& pics = ctx_.config.foodItemsWithoutTrays;
    const auto& names = ctx_.config.foodItemNames;
    int sum = 0;
    int n = int(food.items.size());
    // Four items stand 1.75 apart; with five the pitch is 1.58 and the last row sits at -1.58 * 4
    // = -6.32.
    float gap = n > kLooseRows ? kRowPitchTight : kRowPitch;
    for (int j = 0; j < n; ++j) {
        auto row = template_->cloneAs<MenuPrevItem>();
        row->setName("row" + std::to_string(j));
        row->show();
        row->setScale(1.f);
        row->setPosition({0, -gap * float(j)});
        MenuPrevItem& r = content->add(std::move(row));
        int pic = food.items[j];
        // The player's lists may be shorter than the configured items; an item without an entry
        // shows no stars and freshness 0.
        int star = j < int(dish->stars.size()) ? dish->stars[j] : 0;
        int fresh = j < int(dish->fresh.size()) ? dish->fresh[j] : 0;
        r.init(pic >= 0 && pic < int(pics.size()) ? pics[pic] : std::string(), star, fresh);
        r.title->text = pic >= 0 && pic < int(names.size()) ? names[pic] : std::string();
        // The indices are copied into the handler, so a tap starts the level this row was built
        // for even if the mission has changed since.
        int c = m.country, menu = m.menu;
        r.onTap = [this, c, menu, j] {
            const auto& gd = PlayerData::data->guide;
            if (gd.empty() || !gd[0]) ctx_.ui.showGuide(-1);
            // Playing on while the backpack hint waits leaves that step out: its hints (here and
            // on the pass screen) are not shown on every visit again, and the next ones follow.
            if (gd.size() > 1 && gd[0] && !gd[1]) {
                ctx_.progress.setGuide(1);
                ctx_.ui.showGuide(-1);
            }
            ctx_.ui.startGame(c, menu, j);
        };
        sum += star;
        childs.push_back(&r);
    }
    // Three items with 3, 2 and 0 stars read "5/9".
    textStars->text = std::to_string(sum) + "/" + std::to_string(3 * n);
    textName->text = food.name;
}

void UICountryMenu::rainStart() {
    rain->show();
    // Clears the result of an earlier rain and its time, so the routine runs its full two seconds
    // again. The uiNone pushed here is popped by freshnessAdd() when it ends.
    full = false;
    ctx_.ui.pushUi(ctx_.ui.uiNone, true);
    rainingTime = 0;
    startRoutine(freshnessAdd());
}

// Both conditions are tested at the top of the loop, so the rain ends right after the step that
// meets them, without another wait. Items that are full early still see about 50 steps of 0.04 s;
// items that need longer keep it raining past 2 s.
Routine UICountryMenu::freshnessAdd() {
    Log::debug("rainingTime1=" + std::to_string(rainingTime));
    for (;;) {
        if (full && rainingTime >= 2.0f) {
            rain->hide();
            ctx_.ui.popUi(ctx_.ui.uiNone);
            co_return;
        }
        co_await waitSeconds(0.04);
        rainingTime += 0.04f;
        Log::debug("rainingTime2=" + std::to_string(rainingTime));
        const auto& m = *PlayerData::mission;
        auto gained = ctx_.cooking.rainStep(m.country, m.menu);
        // An empty result means that nothing gained in this step. The flag is set anew each time,
        // so a later gain would keep the rain going.
        full = gained.empty();
        // Read after the step, so the rows show the raised values.
        const auto* dish = shownDish();
        for (int j : gained)
            if (dish && j < int(childs.size()) && j < int(dish->fresh.size())) childs[j]->updateFresh(dish->fresh[j]);
    }
}

// Derives each drop's place from its index and the running time, without random numbers.
// Multiplying by 37 modulo 100 scatters the columns: drops 1, 2 and 3 start at 37, 74 and 11
// percent of the width. Speeds run from 7 to 11, and fmod brings a drop back to the top after one
// view height, while it drifts left by 0.08 per unit fallen.
void UICountryMenu::animateRain(double dt) {
    rainT_ += dt;
    Vec2 view = viewSize();
    for (size_t i = 0; i < drops_.size(); ++i) {
        float speed = 7.f + float(i % 5);
        float x = -view.x / 2 + view.x * float((i * 37) % 100) / 100.f;
        float fall = std::fmod(float(rainT_) * speed + float(i) * 0.9f, view.y);
        drops_[i]->setPosition({x - 0.08f * fall, view.y / 2 - 1.6f - fall});
    }
}

void UICountryMenu::update(double dt) {
    if (rain->visibleSelf()) animateRain(dt);
    const auto* dish = shownDish();
    score->text = std::to_string(dish ? dish->score : 0);
    // Worked out every frame, so Cook opens as soon as rain lifts the last item to 50, with no
    // reset().
    bool ready = getFreshnessEnough() && passLevel_ > 0;
    btnCooking->setEnabled(ready);
    cookSparkle_->setVisible(ready);
    // cookPulse() skips a disabled button, which would otherwise stay at whatever size the pulse
    // left it.
    if (!ready) btnCooking->setScale(1.f);
    // A locked Cook says why, with a lock on it and a line above.
    btnCooking->picture = ready ? "" : "ui.lock";
    // The missing ingredients are named first; freshness is given as the reason only once the pass
    // level is no longer 0.
    cookLocked_->text = ready ? "" : passLevel_ == 0 ? kNeedsEveryIngredient : kNeedsFreshness;
}

// Swings the scale between 0.95 and 1.05. Time advances by a sixtieth per frame, so one swing
// takes about 1.26 s at 60 frames a second. The loop has no end of its own.
Routine UICountryMenu::cookPulse() {
    for (double t = 0;; t += 1.0 / 60) {
        if (btnCooking->enabled()) btnCooking->setScale(1.f + 0.05f * float(std::sin(t * 5.0)));
        co_await nextFrame();
    }
}

void UICountryMenu::onBtnClickStart() {
    const auto& m = *PlayerData::mission;
    HrdUtil(ctx_).startNextUnlockLevel(m.country, m.menu);
}

void UICountryMenu::onBtnClickCooking() { ctx_.ui.pushUi(ctx_.ui.uiCook, true); }

// This only opens the rain pop-up; the rain itself begins in rainStart().
void UICountryMenu::onBtnClickCloud() { ctx_.ui.pushUi(ctx_.ui.uiRain, true); }

void UICountryMenu::onBtnClickClose() { ctx_.ui.switchMainUi(ctx_.ui.uiCountryGroup); }

}  // namespace tarvo
