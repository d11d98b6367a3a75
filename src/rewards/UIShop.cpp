/*
 * Sells a gold pack, a rewarded-video gift and paid packs, all through one handler keyed by the
 * offer's index. The gold pack is settled at once against the player's progress, the gift once the
 * video callback arrives, and a paid pack only when the store reports the purchase back through
 * ProcessPurchase. All three end in present, which shows either the refusal or the reward
 * animations. The goods list ties button indices to product ids, so its order must match the
 * buttons. The store is started on the first show, and packs cannot be bought until it reports
 * ready.
 */
#include "rewards/UIShop.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "ads/AdsHelper.h"
#include "platform/UIEffectPlayer.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tracker.h"
#include "platform/DialogCard.h"
#include "progress/Config.h"
#include "progress/Progress.h"
#include "play/RunningLevel.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
void track(Tracker& tracker, const char* event) {
    tracker.trackEvent(event);
}

constexpr float kCardShortfall = 1.0f;  // the card leaves room above and below in the view
constexpr float kTitleInset = 0.55f;
constexpr float kTitleSize = 0.46f;
constexpr float kPurseInset = 1.55f;
constexpr Vec2 kPurseSize{2.8f, 0.6f};
constexpr float kCoinX = -1.05f;
constexpr float kCoinSize = 0.45f;
constexpr float kGoldX = 0.15f;
// The two everyday offers side by side, and the paid packs two by two beneath them.
constexpr float kOffersInset = 3.05f;
constexpr Vec2 kOfferSize{3.1f, 2.3f};
constexpr float kOfferPitch = 3.24f;
constexpr float kPacksInset = 5.55f;
constexpr Vec2 kPackSize{3.1f, 2.05f};
constexpr float kPackRowPitch = 2.2f;
constexpr Color kGoldPackFill = Color::rgb(0xFFE3A3);
constexpr Color kVideoFill = Color::rgb(0xCFE8B8);
constexpr Color kPackFill = Color::rgb(0xFBD9C9);
// Inside an everyday offer: picture, name, description (two lines when one is too long at the
// smallest text size) and price one under the other.
constexpr float kOfferPicY = 0.5f;
constexpr float kOfferPicSize = 0.9f;
constexpr float kOfferNameY = -0.17f;
constexpr float kOfferDescY = -0.47f;
constexpr float kOfferDescPitch = 0.23f;
constexpr float kOfferPriceY = -1.0f;
// Inside a paid pack: the picture beside the name, the contents across the pack, the price below.
constexpr Vec2 kPackPic{-1.1f, 0.6f};
constexpr float kPackPicSize = 0.6f;
constexpr float kPackNameX = 0.3f;
constexpr float kPackNameY = 0.6f;
constexpr float kPackLinesY = 0.22f;
constexpr float kPackLinePitch = 0.27f;
constexpr float kPackPriceY = -0.75f;
constexpr Vec2 kSparkleSize{2.8f, 1.8f};
// The room of a text inside a card: the card's width less a margin at each side.
constexpr float kTextMargin = 0.12f;
// For an offer 3.1 wide this leaves 2.86.
constexpr float roomIn(Vec2 card) { return card.x - 2 * kTextMargin; }

// The number of glyphs of a UTF-8 text (code points).
size_t glyphs(const std::string& text) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a two-byte letter counts
    // once.
    for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
    // At least 1, so that fitted never divides by zero on an empty text.
    return std::max<size_t>(n, 1);
}
// The font size at which `text` fits `room` (glyphs of this font average under 0.6 of the
// size), at most `size`.
float fitted(const std::string& text, float size, float room) {
    // Twenty glyphs in a room of 2.86 allow 2.86 / 12, about 0.238: a requested 0.3 is cut to
    // that, and a requested 0.2 is kept.
    return std::min(size, room / (0.6f * float(glyphs(text))));
}
// The text as lines that fit `room` at `size`: itself, or split in two at the space nearest its
// middle.
std::vector<std::string> fittingLines(const std::string& text, float size, float room) {
    // fitted returns the size unchanged exactly when the text fits, so this comparison is the test
    // for one line.
    if (fitted(text, size, room) >= size) return {text};
    // Distances are in bytes from the middle, and a tie keeps the earlier space. In "one two
    // three" the middle is 6 and the spaces are at 3 and 7, so the split gives "one two" and
    // "three".
    size_t best = std::string::npos;
    for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
        if (best == std::string::npos || std::abs(int(i) - int(text.size() / 2)) < std::abs(int(best) - int(text.size() / 2)))
            best = i;
    // A text without a space cannot be split and comes back whole, even if it is too wide.
    if (best == std::string::npos) return {text};
    return {text.substr(0, best), text.substr(best + 1)};
}

// A pack's lines: one per kind of good, a count of 0 left out (and a line left with nothing).
std::vector<std::pair<const char*, std::string>> packLines(const CfgShopOffer& p) {
    // Joins the non-zero counts with commas: 250 gold and 0 marrow give "250 gold", with 5 marrow
    // "250 gold, 5 marrow". All zeros give an empty string, which drops the line below.
    auto counts = [](std::initializer_list<std::pair<int, const char*>> parts) {
        std::string out;
        for (const auto& [n, what] : parts)
            if (n > 0) out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + what;
        return out;
    };
    std::vector<std::pair<const char*, std::string>> lines;
    for (auto line : {std::pair<const char*, std::string>{"bundles", counts({{p.bundles, "prop bundles"}})},
                      {"gold", counts({{p.gold, "gold"}, {p.marrow, "marrow"}})},
                      {"cards", counts({{p.refreshCards, "refresh"}, {p.upgradeCards, "upgrade"}})}})
        if (!line.second.empty()) lines.push_back(std::move(line));
    return lines;
}
}  // namespace

UIShop::UIShop(GameContext& ctx) : Screen("uiShop", Kind::Popup), random_(ctx.random), ctx_(ctx) {
    const CfgShop& cat = ctx_.config.shop;
    // The two everyday offers come first and the packs follow in catalogue order, so pack i sits
    // at index 2 + i. The buttons, the purchase handler and the payout all rely on this order.
    goods = {{cat.goldPack.id, std::to_string(cat.goldPackPrice)}, {cat.videoGift.id, "Free"}};
    for (const auto& p : cat.packs) goods.push_back({p.id, p.price});

    Vec2 view = viewSize();
    DialogCard dialog(*this, {view.x - 2 * Spacing::viewMargin, view.y - kCardShortfall}, {.fill = Theme::cream});
    Panel& card = dialog.card();
    float top = dialog.top();
    dialog.title("Pantry Shop", kTitleSize, kTitleInset);
    activePart = &SeasonalDecoration::of(dialog.garland("❄  ✨  ❄  ✨  ❄"), ctx_.config);
    Panel& purse = addPanel(card, "purse", {0, top - kPurseInset}, kPurseSize, Theme::paper);
    purse.radius = kPurseSize.y / 2;
    addImage(purse, "coin", ctx_.config.gold, {kCoinX, 0}, {kCoinSize, kCoinSize});
    gold = &addLabel(card, "gold", "0", {kGoldX, top - kPurseInset}, TextSize::label);
    gold->bold = true;
    dialog.closeX([this] { onBtnClickClose(); });

    // The index is captured by value because the click handler outlives both this constructor and
    // the loop that makes the packs.
    auto offerCard = [&](int idx, Vec2 pos, Vec2 size, Color fill) -> Button& {
        return addButton(card, "offer" + std::to_string(idx), "", pos, size, [this, idx] { onBtnClickBuy(idx); },
                         fill);
    };
    auto everyday = [&](int idx, const CfgShopOffer& o, Color fill) -> Button& {
        Button& b = offerCard(idx, rowAt(idx, 2, kOfferPitch, {0, top - kOffersInset}), kOfferSize, fill);
        addImage(b, "pic", o.picture, {0, kOfferPicY}, {kOfferPicSize, kOfferPicSize});
        addLabel(b, "name", o.name, {0, kOfferNameY}, TextSize::medium).bold = true;
        const auto lines = fittingLines(o.desc, TextSize::note, roomIn(kOfferSize));
        // A second line is named "desc2" and sits at -0.70, still above the price at -1.0.
        for (size_t i = 0; i < lines.size(); ++i)
            addLabel(b, i == 0 ? "desc" : "desc" + std::to_string(i + 1), lines[i],
                     {0, kOfferDescY - kOfferDescPitch * float(i)}, TextSize::note, Theme::inkSoft)
                .sizeGroup = "offerLines";
        return b;
    };
    Button& goldPack = everyday(0, cat.goldPack, kGoldPackFill);
    // Kept in a member because update rewrites the gold pack's price each frame; the catalogue
    // price is only its first text.
    price = &addLabel(goldPack, "price", std::to_string(cat.goldPackPrice), {0, kOfferPriceY}, TextSize::body,
                      Theme::woodDark);
    price->bold = true;
    Button& video = everyday(1, cat.videoGift, kVideoFill);
    addLabel(video, "price", "Free", {0, kOfferPriceY}, TextSize::body, Theme::leafDark).bold = true;

    const Grid packs{2, {kOfferPitch, kPackRowPitch}, {0, top - kPacksInset}};
    // Every pack's lines at one size, the one at which the longest fits.
    float linesFont = TextSize::small;
    // The running size is passed in as the upper limit, so it can only go down and ends at what
    // the longest line needs.
    for (const CfgShopOffer& p : cat.packs)
        for (const auto& line : packLines(p)) linesFont = fitted(line.second, linesFont, roomIn(kPackSize));
    // The note size is the floor, so one very long line cannot make every pack unreadable.
    linesFont = std::max(linesFont, TextSize::note);
    for (size_t i = 0; i < cat.packs.size(); ++i) {
        const CfgShopOffer& p = cat.packs[i];
        int k = kFirstPack + int(i);
        Button& b = offerCard(k, packs.at(int(i)), kPackSize, kPackFill);
        addImage(b, "pic", p.picture, kPackPic, {kPackPicSize, kPackPicSize});
        // The name is centred at 0.3, so the nearer right edge limits it: 1.55 - 0.3 - 0.12 = 1.13
        // on that side, doubled to 2.26.
        const float nameRoom = 2 * (kPackSize.x / 2 - kPackNameX - kTextMargin);
        addLabel(b, "name", p.name, {kPackNameX, kPackNameY}, fitted(p.name, TextSize::body, nameRoom)).bold = true;
        // Counts only the lines that exist, so a left-out kind leaves no gap: the rows fall at
        // 0.22, -0.05 and -0.32.
        int row = 0;
        for (const auto& [name, text] : packLines(p))
            addLabel(b, name, text, {0, kPackLinesY - kPackLinePitch * float(row++)}, linesFont, Theme::inkSoft)
                .sizeGroup = "packLines";
        addLabel(b, "price", p.price, {0, kPackPriceY}, TextSize::medium, Theme::tomatoDark).bold = true;
        if (i + 1 == cat.packs.size()) b.make<UIEffectPlayer>("sparkle", kSparkleSize);  // the grandest pack
    }
}

int UIShop::goldPackPrice() const { return ctx_.progress.goldPackPrice(); }

void UIShop::onShow() {
    track(ctx_.tracker, "shopOpened");
    if (!storeSetUp_) setUpStore();
}

void UIShop::setUpStore() {
    // Set before the store is called, so showing the shop again does not start it a second time.
    storeSetUp_ = true;
    std::vector<std::string> ids;
    for (const auto& g : goods) ids.push_back(g.goodid);
    Log::info("UIShop: starting the purchase store with " + std::to_string(ids.size()) + " products");
    // The shop registers itself as the listener; the store's results arrive in the On... methods
    // and ProcessPurchase below.
    ctx_.purchases.initialize(std::move(ids), this);
}

// Read every frame, so a purchase or a price change shows without any handler having to refresh
// the labels.
void UIShop::update(double) {
    gold->text = std::to_string(PlayerData::data->gold);
    price->text = std::to_string(goldPackPrice());
}

void UIShop::message(const std::string& text) {
    ctx_.ui.toast(text);
}

// A purchase that was not done shows its refusal, if it has one, and no animation. Otherwise the
// bundles play first and the single items after them.
void UIShop::present(Progress::Purchase purchase) {
    if (!purchase.done) {
        if (!purchase.refusal.empty()) message(purchase.refusal);
        return;
    }
    ctx_.player.giftAni(purchase.bundles);
    getAni(std::move(purchase.items));
}

// Index 0 is the gold pack, 1 the video gift, and kFirstPack onwards the paid packs. The event is
// tracked before the checks, so refused taps are counted too.
void UIShop::onBtnClickBuy(int idx) {
    if (idx == 0) {
        track(ctx_.tracker, "goldPack");
        present(ctx_.progress.buyGoldPack(random_));
    } else if (idx == 1) {
        track(ctx_.tracker, "videoGift");
        if (!ctx_.ads.isVideoLoaded()) {
            message("No ads. Please Wait...");
            return;
        }
        // The video ends later, when the shop may no longer exist. The reference is resolved
        // inside the callback, and if the node is gone the cast gives null and nothing is paid.
        Node::Ref self(this);
        ctx_.ads.showVideo([self](bool) {
            if (auto* shop = dynamic_cast<UIShop*>(self.get())) shop->payVideoGift();
        });
    } else if (idx >= kFirstPack) {
        track(ctx_.tracker, "paidPack");
        // Set only by OnInitialized; before that the store cannot take an order.
        if (!isIapReady) {
            message("IAP init not complete, please wait.");
            return;
        }
        if (idx >= int(goods.size())) {
            Log::error("UIShop: no offer " + std::to_string(idx));
            return;
        }
        // This only starts the purchase. The goods are handed over in ProcessPurchase, once the
        // store confirms it.
        ctx_.purchases.initiatePurchase(goods[idx].goodid);
    }
}

void UIShop::payVideoGift() { present(ctx_.progress.payVideoGift(random_)); }

void UIShop::getAni(std::vector<RewardItem> items) { ctx_.player.getAni(std::move(items)); }

void UIShop::onBtnClickClose() {
    // The level's clock restarts only if the shop was opened from a running level, and clearing
    // the flag first keeps it to one restart.
    if (gaming) {
        gaming = false;
        continueLevelTiming(ctx_.ui, 0);
    }
    ctx_.ui.popUi(this);
}

void UIShop::OnInitialized() {
    isIapReady = true;
    Log::info("OnInitialized() successful.");
}

// isIapReady is left as it was, so if the store was never ready, the paid packs keep answering
// with the wait message.
void UIShop::OnInitializeFailed(const std::string& reason) {
    Log::info("OnInitializeFailed() failed: " + reason);
    message("Failed purchase");
}

// The id comes from the store, so it is matched against the goods list before anything is paid
// out.
void UIShop::ProcessPurchase(const std::string& productId) {
    bool found = false;
    for (const auto& g : goods) found = found || g.goodid == productId;
    if (found) {
        Log::info("ProcessPurchase() success, goods: " + productId);
        getBuyProduct(productId);
    } else {
        Log::info("ProcessPurchase() failed, no goods: " + productId);
    }
    // Returning tells the store the purchase is processed.
}

// Nothing has been handed over at this stage, so there is nothing to take back.
void UIShop::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
    Log::info("OnPurchaseFailed(), (" + productId + ", " + reason + ")");
}

// Turns the product id back into an offer index and pays the matching pack. With kFirstPack at 2,
// goods index 3 becomes pack 1 of the catalogue.
void UIShop::getBuyProduct(const std::string& goodid) {
    int k = -1;
    for (int i = 0; i < int(goods.size()); ++i) {
        if (goods[i].goodid == goodid) {
            k = i;
            break;
        }
    }
    if (k < 0) {
        Log::info("idx=" + std::to_string(0));
        return;
    }
    // The everyday offers are paid in onBtnClickBuy and the video callback, so their ids pay
    // nothing here.
    if (k < kFirstPack) {
        Log::info("idx=" + std::to_string(k));
        return;
    }
    present(ctx_.progress.payPack(k - kFirstPack));
}

}  // namespace tarvo
