/*
 * Shows achievements and dish medals as paged rows and pays their claims one at a time through the
 * shared animation queue. A tap on a row's receive button only checks and queues the claim; when
 * its turn comes, a start method begins it and shows a banner, and the banner's callback runs the
 * finish method, which completes the claim, queues the reward tip and releases the queue. Both
 * tabs share childs and page_, so just one tab's rows exist at a time. Queued entries hold an
 * index rather than a row, because rows are destroyed on each rebuild.
 */
#include "rewards/UIAchieve.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "platform/ScrollPad.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "rewards/AchieveAni.h"
#include "rewards/AchieveItem.h"
#include "progress/AchieveProgress.h"
#include "rewards/VeachieveItem.h"
#include "platform/AniQueue.h"
#include "platform/SoundMgr.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <charconv>

namespace tarvo {

namespace {

constexpr float kRowStep = 1.18f;
// In the same units as the rows, so a drag of a little more than one row turns the page.
constexpr float kPageDrag = 1.5f;  // a drag this long turns one page

std::string tabBg(const Config& config, size_t i) {
    const auto& t = config.tabsBg;
    return i < t.size() ? t[i] : std::string();
}

// The whole text must be a number in range: "12" passes, while "", "12a" and an overflowing value
// fail. "12a" still writes 12 to out, so the result must be checked before out is used. A minus
// sign is accepted, which is why the growth claim tests for a negative index itself.
bool parseIndex(const std::string& text, int& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

void play(SoundMgr& sound, const std::string& clip) {
    if (!clip.empty()) sound.play(clip, 1.0f);
}

// The standard reward tip, as the next entry of the animation queue.
void queueRewardTip(PlayerData& player, std::vector<RewardItem> items) {
    if (player.pushAni)
        player.pushAni(RewardAni{RewardAni::Kind::Get, 0, std::move(items)});
}

}  // namespace

UIAchieve::UIAchieve(GameContext& ctx) : Screen("uiAchieve", Kind::Popup), queue_(ctx.aniQueue), ctx_(ctx) {
    Vec2 view = viewSize();
    DialogCard dialog(*this, {view.x - 1.5f * Spacing::viewMargin, view.y - 1.0f}, {.fill = Theme::cream});
    Panel& card = dialog.card();
    const float top = dialog.top();
    dialog.title("Achievements");
    activePart = &SeasonalDecoration::of(dialog.tree(), ctx_.config);
    dialog.closeX([this] { onBtnClickClose(); });
    gloryImg = &addButton(card, "growthTab", "Growth", {-1.5f, top - 1.55f}, {2.8f, 0.72f}, ButtonStyle::Tab,
                          [this] { onBtnClickGrowth(); });
    traceImg = &addButton(card, "dishTab", "Dishes", {1.5f, top - 1.55f}, {2.8f, 0.72f}, ButtonStyle::Tab,
                          [this] { onBtnClickVegetable(); });
    gloryImg->textColor = Theme::ink;
    traceImg->textColor = Theme::ink;
    // The wheel and a drag on the rows turn the pages (beneath the rows' own controls).
    auto pad = std::make_unique<ScrollPad>("scroll", Vec2{card.size().x, kRowStep * kPerPage}, kPageDrag,
                                           [this](int step) { showPage(page_ + step); });
    // The rows' positions start at the first row's centre, so the pad's centre lies three row
    // steps lower: 6 * 1.18 / 2 = 3.54 for seven rows.
    pad->setPosition({0, top - 2.65f - kRowStep * float(kPerPage - 1) / 2});
    card.add(std::move(pad));
    growth = &card.make<Node>("growth");
    content = &growth->make<Node>("content");
    content->setPosition({0, top - 2.65f});
    vegetable = &card.make<Node>("vegetable");
    vecontent = &vegetable->make<Node>("vecontent");
    vecontent->setPosition({0, top - 2.65f});
    vegetable->hide();

    const float navY = -top + 0.62f;
    prev_ = &addButton(card, "prev", "◀", {-1.5f, navY}, {0.9f, 0.66f}, ButtonStyle::Secondary,
                       [this] { showPage(page_ - 1); });
    next_ = &addButton(card, "next", "▶", {1.5f, navY}, {0.9f, 0.66f}, ButtonStyle::Secondary,
                       [this] { showPage(page_ + 1); });
    pageLabel_ = &addLabel(card, "page", "1 / 1", {0, navY}, TextSize::label, Theme::woodDark);
    // The pages' keys: the arrows up and down and Page Up / Page Down turn a page as ◀ ▶ do,
    // Home and End go to the first and the last.
    for (const char* k : {"up", "pageup"}) bindKey(k, *prev_);
    for (const char* k : {"down", "pagedown"}) bindKey(k, *next_);
    bindKey("home", [this] { showPage(0); });
    // The last page is worked out at the key press, so it follows whichever tab is built then.
    bindKey("end", [this] { showPage(pageCount() - 1); });

    achieveContent = &card.make<Node>("achieveContent");
    achieveContent->setPosition({0, top - 1.7f});

    // These are patterns and are not put on the card; rows and banners are clones of them. The
    // banners' order matters: 0 is growth, and a dish's tier, 1 for silver or 2 for gold, is used
    // directly as the index.
    growthTemplate_ = std::make_unique<AchieveItem>();
    dishTemplate_ = std::make_unique<VeachieveItem>();
    banners_[0] = std::make_unique<AchieveAni>("banner", "ui.banner.growth", "Achievement unlocked!", Theme::cream);
    banners_[1] = std::make_unique<AchieveAni>("banner", "ui.banner.silver", "Dish medal", Theme::ink);
    banners_[2] = std::make_unique<AchieveAni>("banner", "ui.banner.gold", "Dish medal", Theme::woodDark);
}

// Defined here because the header only declares the row and banner classes, and unique_ptr needs
// the complete types to delete them.
UIAchieve::~UIAchieve() = default;

void UIAchieve::onShow() {
    onBtnClickGrowth();
}

void UIAchieve::onHide() {
    // A banner's timer stops with the screen; its claim is paid now so the queue goes on.
    std::vector<Node::Ref> live = std::move(liveBanners_);
    // The loop runs over the list moved out above, so it stays valid even if finishing one banner
    // leads to addBanner, which appends to liveBanners_.
    liveBanners_.clear();
    // A reference whose banner has already gone gives null and is skipped.
    for (Node::Ref& r : live)
        if (auto* b = static_cast<AchieveAni*>(r.get())) b->finishNow();
}

// Entry 0 of the configured tab pictures is the unselected look. The build methods call this first
// and then set entry 1 on their own tab, so the order can't be swapped.
void UIAchieve::clearActiveBg() {
    gloryImg->picture = tabBg(ctx_.config, 0);
    traceImg->picture = tabBg(ctx_.config, 0);
}

// A row is renamed before it is removed so that it no longer answers to the "row<k>" name its
// replacement will take. The list is emptied as well, since its pointers would otherwise dangle.
void UIAchieve::clearChild() {
    for (Node* r : childs) {
        r->setName("gone");
        r->remove();
    }
    childs.clear();
}

// A tab press starts at the first page. The rebuild after a claim calls buildGrowth directly
// instead and so stays on the current page.
void UIAchieve::onBtnClickGrowth() {
    page_ = 0;
    buildGrowth();
}

void UIAchieve::onBtnClickVegetable() {
    page_ = 0;
    buildVegetable();
}

void UIAchieve::buildGrowth() {
    growthShown_ = true;
    clearActiveBg();
    gloryImg->picture = tabBg(ctx_.config, 1);
    growth->show();
    vegetable->hide();
    clearChild();
    const auto& cfg = ctx_.config.achieves;
    const auto& saved = PlayerData::data->achieves;
    for (size_t k = 0; k < cfg.size(); ++k) {
        auto row = growthTemplate_->cloneAs<AchieveItem>();
        row->setName("row" + std::to_string(k));
        AchieveItem& r = content->add(std::move(row));
        // A save record shorter than the configuration counts as status 0 for the achievements it
        // lacks.
        const int status = k < saved.size() ? saved[k].status : 0;
        r.init(cfg[k].name, cfg[k].content, status, int(k));
        if (auto g = AchieveProgress::growthOf(cfg[k].type))
            r.setProgress(AchieveProgress::measure(ctx_.config, *PlayerData::data, *g), cfg[k].condition, status);
        AchieveItem* rp = &r;
        // The row's index is read from its label at the tap. The row pointer is good for that long
        // because the button holding this handler belongs to the same row.
        r.receive->onClick = [this, rp] { onClickGloryReceive(rp->num->text); };
        childs.push_back(&r);
    }
    showPage(page_);
}

void UIAchieve::buildVegetable() {
    growthShown_ = false;
    clearActiveBg();
    traceImg->picture = tabBg(ctx_.config, 1);
    vegetable->show();
    growth->hide();
    clearChild();
    const auto& countries = ctx_.config.countries;
    const auto& saved = PlayerData::data->dishAchieves;
    // d numbers the dishes across all countries in configuration order, as the saved medals are.
    // If the first country has 3 foods, the second one's first dish is d = 3.
    int d = 0;
    for (size_t i = 0; i < countries.size(); ++i) {
        for (size_t j = 0; j < countries[i].foods.size(); ++j, ++d) {
            auto row = dishTemplate_->cloneAs<VeachieveItem>();
            row->setName("row" + std::to_string(d));
            VeachieveItem& r = vecontent->add(std::move(row));
            r.init(countries[i].foods[j].name, size_t(d) < saved.size() ? saved[size_t(d)].status : 0, d);
            VeachieveItem* rp = &r;
            r.receive->onClick = [this, rp] { onClickTraceReceive(rp->num->text); };
            // Opening needs the country and the place within it, while a claim uses the running
            // number d.
            r.open->onClick = [this, i, j] { openDish(int(i), int(j)); };
            childs.push_back(&r);
        }
    }
    showPage(page_);
}

// Rounds up, with at least one page: 14 rows give 20 / 7 = 2, 15 rows give 21 / 7 = 3, and no rows
// give 1.
int UIAchieve::pageCount() const { return std::max(1, (int(childs.size()) + kPerPage - 1) / kPerPage); }

// Out-of-range pages are clamped, so callers may pass page_ - 1 or page_ + 1 freely. Rows of other
// pages stay in the tree, hidden. Row 9, for example, belongs to page 1 at place 2, so its y is
// -2.36.
void UIAchieve::showPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    for (size_t k = 0; k < childs.size(); ++k) {
        const int onPage = int(k) / kPerPage;
        childs[k]->setVisible(onPage == page_);
        childs[k]->setPosition({0, -kRowStep * float(int(k) % kPerPage)});
    }
    pageLabel_->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pageCount());
}

void UIAchieve::openDish(int country, int menu) {
    const auto& cs = PlayerData::data->countries;
    const bool known = country < int(cs.size()) && menu < int(cs[size_t(country)].menus.size());
    // known is tested first because the record may hold fewer countries or dishes than the
    // configuration; the lookup after it would then read past the end.
    if (!known || cs[size_t(country)].menus[size_t(menu)].locked) {
        ctx_.ui.toast("Level has not been unlocked");
        return;
    }
    ctx_.progress.chooseDish(country, menu);
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
    ctx_.ui.popUi(this);
}

// A member, not a free function: clang 14 with the fuzzing sanitizers cannot compile a coroutine
// that is a free function ("Cannot represent a difference across sections").
Routine UIAchieve::idleAfterAFrame(AniQueue* q) {
    co_await nextFrame();
    q->completedAni();
}

// Ends a queue entry that has nothing to show. The routine is started on the queue, and after its
// wait it uses only the queue pointer, not this screen.
void UIAchieve::idleNextFrame() { queue_.startRoutine(idleAfterAFrame(&queue_)); }

AchieveAni& UIAchieve::addBanner(int kind) {
    auto b = banners_[size_t(kind)]->cloneAs<AchieveAni>();
    b->setPosition({0, 0});
    b->setScale(1);
    AchieveAni& banner = achieveContent->add(std::move(b));
    // Kept as a reference that turns null when the banner goes, so onHide can tell which ones
    // still owe their claim.
    liveBanners_.emplace_back(&banner);
    return banner;
}

// --- Growth claims ---

void UIAchieve::onClickGloryReceive(const std::string& index) {
    int k = -1;
    if (!parseIndex(index, k)) return;
    const auto& a = PlayerData::data->achieves;
    // Status 1 means earned but not yet paid; other rows never enter the queue.
    if (k < 0 || k >= int(a.size()) || a[size_t(k)].status != 1) return;
    queue_.pushQueue([this, k] { startGrowthBanner(k); });
}

void UIAchieve::startGrowthBanner(int k) {
    // The status is looked at again: a second tap before the first banner ended finds it paid.
    if (!ctx_.achieve.beginGrowthClaim(k)) {
        idleNextFrame();
        return;
    }
    play(ctx_.sound, ctx_.config.audios.glory);
    if (!active()) {  // closed while the claim waited its turn: paid without a banner
        finishGrowth(k);
        return;
    }
    AchieveAni& banner = addBanner(0);
    const auto& cfg = ctx_.config.achieves;
    banner.setText(size_t(k) < cfg.size() ? cfg[size_t(k)].name : std::string());
    banner.setCb([this, k] { finishGrowth(k); });
    banner.show();
}

// The tip is queued before completedAni, so it is already waiting when the queue moves on. Rows
// are rebuilt only if this tab is still the one shown; otherwise the rebuild would switch the
// player back to it.
void UIAchieve::finishGrowth(int k) {
    ctx_.achieve.completeGrowthClaim(k);
    queueRewardTip(ctx_.player, {AchieveProgress::growthReward(ctx_.config)});
    if (growthShown_) buildGrowth();
    queue_.completedAni();
}

// --- Dish claims ---

void UIAchieve::onClickTraceReceive(const std::string& num) {
    int d = -1;
    if (!parseIndex(num, d)) return;
    // Tier 0 means there is nothing to claim. The tier is carried along with the dish, so a second
    // tap on silver can't turn into a gold claim if the dish's tier has changed to 2 by its turn.
    const int tier = AchieveProgress::dishClaimTier(*PlayerData::data, d);
    if (tier == 0) return;
    queue_.pushQueue([this, d, tier] { startDishBanner(d, tier); });
}

void UIAchieve::startDishBanner(int dish, int tier) {
    // The tier tapped must still be the one to claim (a second tap finds it paid).
    if (AchieveProgress::dishClaimTier(*PlayerData::data, dish) != tier ||
        !ctx_.achieve.beginDishClaim(dish)) {
        idleNextFrame();
        return;
    }
    play(ctx_.sound, ctx_.config.audios.trace);
    if (!active()) {
        finishDish(dish, tier);
        return;
    }
    AchieveAni& banner = addBanner(tier);
    banner.setCb([this, dish, tier] { finishDish(dish, tier); });
    banner.setText(tier == 1 ? "Sliver" : "Gold");
    banner.show();
}

// Follows the same order as finishGrowth, with the tier passed on so that the right medal is
// marked.
void UIAchieve::finishDish(int dish, int tier) {
    ctx_.achieve.completeDishClaim(dish, tier);
    queueRewardTip(ctx_.player, {AchieveProgress::dishReward(ctx_.config)});
    if (!growthShown_) buildVegetable();
    queue_.completedAni();
}

void UIAchieve::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
