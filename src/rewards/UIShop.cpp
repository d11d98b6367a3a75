#include "rewards/UIShop.h"

#include "ads/AdsHelper.h"
#include "platform/UIEffectPlayer.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tracker.h"
#include "progress/Config.h"
#include "play/RunningLevel.h"
#include "platform/UIError.h"
#include "platform/UIMgr.h"

namespace tarvo {

bool UIShop::gaming = false;

const std::array<UIShop::Package, 8> UIShop::kPackages = {{
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {5, 0, 0, 5, 500},
    {18, 1, 3, 16, 1600},
    {25, 2, 6, 30, 2500},
    {60, 3, 12, 62, 6000},
    {150, 4, 24, 125, 15000},
    {320, 5, 48, 260, 32000},
}};

namespace {
void track(const char* event) {
    if (Tracker::ins) Tracker::ins->trackEvent(event);
}

std::string spriteOf(int prop) {
    const auto& p = Config::ins->propItems;
    return prop >= 0 && prop < int(p.size()) ? p[prop].sprite : std::string();
}
}  // namespace

UIShop::UIShop(Random& random) : Screen("uiShop", Kind::Popup), random_(random) {
    goods = {{"tarvo.goldpack", "Gold"},        {"tarvo.videogift", "Free"},   {"tarvo.pack.snack", "$0.99"},
             {"tarvo.pack.lunch", "$2.99"},     {"tarvo.pack.dinner", "$4.99"}, {"tarvo.pack.feast", "$9.99"},
             {"tarvo.pack.banquet", "$19.99"},  {"tarvo.pack.royal", "$39.99"}};
    addBackdrop();
    Vec2 view = viewSize();
    Panel& card = addPanel(*this, "card", {0, 0}, {view.x - 0.4f, view.y - 1.0f}, Theme::cream);
    card.border = Theme::wood;
    float top = (view.y - 1.0f) / 2;
    addLabel(card, "title", "Pantry Shop", {0, top - 0.55f}, 0.46f).bold = true;
    activePart = &card.make<Node>("activePart");
    addLabel(*activePart, "garland", "❄  ✦  ❄  ✦  ❄", {0, top - 1.05f}, 0.26f, Theme::leafDark);
    activePart->hide();
    Panel& purse = addPanel(card, "purse", {0, top - 1.55f}, {2.8f, 0.6f}, Theme::paper);
    purse.radius = 0.3f;
    addImage(purse, "coin", Config::ins ? Config::ins->gold : "ui.gold", {-1.05f, 0}, {0.45f, 0.45f});
    gold = &addLabel(card, "gold", "0", {0.15f, top - 1.55f}, 0.32f);
    gold->bold = true;
    addButton(card, "close", "X", {(view.x - 0.4f) / 2 - 0.5f, top - 0.5f}, {0.65f, 0.65f}, [this] { onBtnClickClose(); },
              Theme::inkSoft);

    // The two everyday offers.
    const char* giftDesc = "2 prop bundles, maybe a marrow";
    auto offerCard = [&](int idx, Vec2 pos, Vec2 size, Color fill) -> Button& {
        Button& b = addButton(card, "offer" + std::to_string(idx), "", pos, size, [this, idx] { onBtnClickBuy(idx); },
                              fill);
        return b;
    };
    Button& goldPack = offerCard(0, {-1.62f, top - 3.05f}, {3.1f, 2.3f}, Color::rgb(0xFFE3A3));
    addImage(goldPack, "pic", "emoji:🧺", {0, 0.4f}, {0.95f, 0.95f});
    addLabel(goldPack, "name", "Gold pack", {0, -0.3f}, 0.28f).bold = true;
    addLabel(goldPack, "desc", giftDesc, {0, -0.62f}, 0.15f, Theme::inkSoft);
    price = &addLabel(goldPack, "price", "200", {0, -0.92f}, 0.26f, Theme::woodDark);
    price->bold = true;
    Button& video = offerCard(1, {1.62f, top - 3.05f}, {3.1f, 2.3f}, Color::rgb(0xCFE8B8));
    addImage(video, "pic", "emoji:🎬", {0, 0.4f}, {0.95f, 0.95f});
    addLabel(video, "name", "Video gift", {0, -0.3f}, 0.28f).bold = true;
    addLabel(video, "desc", "1 prop bundle for a video", {0, -0.62f}, 0.15f, Theme::inkSoft);
    addLabel(video, "price", "Free", {0, -0.92f}, 0.26f, Theme::leafDark).bold = true;

    // The paid packs.
    const char* pics[] = {"emoji:🥪", "emoji:🍱", "emoji:🍝", "emoji:🦃", "emoji:🎂", "emoji:👑"};
    const char* names[] = {"Snack", "Lunch box", "Dinner", "Feast", "Banquet", "Royal table"};
    for (int k = 2; k < 8; ++k) {
        int i = k - 2;
        Vec2 pos{-1.62f + 3.24f * float(i % 2), top - 5.55f - 2.2f * float(i / 2)};
        Button& b = offerCard(k, pos, {3.1f, 2.05f}, Color::rgb(0xFBD9C9));
        addImage(b, "pic", pics[i], {-0.95f, 0.3f}, {0.8f, 0.8f});
        addLabel(b, "name", names[i], {0.45f, 0.55f}, 0.26f).bold = true;
        const Package& p = kPackages[k];
        addLabel(b, "bundles", std::to_string(p.bundles) + " prop bundles", {0.45f, 0.2f}, 0.17f, Theme::inkSoft);
        addLabel(b, "gold", std::to_string(p.gold) + " gold, " + std::to_string(p.marrow) + " marrow", {0.45f, -0.08f},
                 0.17f, Theme::inkSoft);
        std::string cards = std::to_string(p.refreshCards) + " refresh";
        if (p.cards) cards += ", " + std::to_string(p.cards) + " upgrade";
        addLabel(b, "cards", cards, {0.45f, -0.36f}, 0.17f, Theme::inkSoft);
        addLabel(b, "price", goods[k].price, {0, -0.75f}, 0.28f, Theme::tomatoDark).bold = true;
        if (k == 7) b.make<UIEffectPlayer>("sparkle", Vec2{2.8f, 1.8f});
    }
}

UIShop::~UIShop() { gaming = false; }

int UIShop::goldPackPrice() { return kGoldPackBase + kGoldPackStep * PlayerData::data->goldPurchase; }

void UIShop::onShow() {
    activePart->setVisible(!Config::ins->campaignEnd);
    track("shopOpened");
    if (!storeSetUp_) setUpStore();
}

void UIShop::setUpStore() {
    storeSetUp_ = true;
    store_ = PurchaseStore::ins;
    if (!store_) {
        Log::warn("UIShop: no purchase store; paid packs stay unavailable");
        return;
    }
    std::vector<std::string> ids;
    for (const auto& g : goods) ids.push_back(g.goodid);
    Log::info("UIShop: starting the purchase store with " + std::to_string(ids.size()) + " products");
    store_->initialize(std::move(ids), this);
}

void UIShop::update(double) {
    gold->text = std::to_string(PlayerData::data->gold);
    price->text = std::to_string(goldPackPrice());
}

void UIShop::message(const std::string& text) {
    if (auto* err = UIMgr::ins->get<UIError>()) err->setErrorText(text);
    UIMgr::ins->pushUi(UIMgr::ins->uiError, false);
}

std::vector<RewardItem> UIShop::bundleItems(int bundles) {
    std::vector<RewardItem> items;
    for (int i = 0; i < 4; ++i) items.push_back({spriteOf(i), bundles * oneGift[i]});
    items.push_back({});
    if (random_.rangeF(0, 1) < kMarrowChance) {
        auto& props = PlayerData::data->props;
        if (int(props.size()) > PlayerData::kMarrow) props[PlayerData::kMarrow].number += 1;
        items[4] = {spriteOf(PlayerData::kMarrow), 1};
    }
    return items;
}

void UIShop::onBtnClickBuy(int idx) {
    auto& d = *PlayerData::data;
    if (idx == 0) {
        track("goldPack");
        int p = goldPackPrice();
        if (d.gold < p) {
            message("Lack of resources");
            return;
        }
        auto items = bundleItems(2);
        PlayerData::ins->propGift(2, true);
        d.gold -= p;
        d.goldPurchase += 1;
        getAni(std::move(items));
    } else if (idx == 1) {
        track("videoGift");
        if (!AdsHelper::ins || !AdsHelper::ins->isVideoLoaded()) {
            message("No ads. Please Wait...");
            return;
        }
        Node::Ref self(this);
        AdsHelper::ins->showVideo([self](bool) {
            if (auto* shop = dynamic_cast<UIShop*>(self.get())) shop->payVideoGift();
        });
    } else if (idx >= 2) {
        track("paidPack");
        if (!isIapReady || !store_) {
            message("IAP init not complete, please wait.");
            return;
        }
        if (idx >= int(goods.size())) {
            Log::error("UIShop: no offer " + std::to_string(idx));
            return;
        }
        store_->initiatePurchase(goods[idx].goodid);
    }
}

void UIShop::payVideoGift() {
    auto items = bundleItems(1);
    PlayerData::ins->propGift(1, true);
    getAni(std::move(items));
}

void UIShop::getAni(std::vector<RewardItem> items) { PlayerData::ins->getAni(std::move(items)); }

void UIShop::onBtnClickClose() {
    if (gaming) {
        gaming = false;
        continueLevelTiming(0);
    }
    UIMgr::ins->popUi();
}

void UIShop::OnInitialized() {
    isIapReady = true;
    Log::info("OnInitialized() successful.");
}

void UIShop::OnInitializeFailed(const std::string& reason) {
    Log::info("OnInitializeFailed() failed: " + reason);
    message("Failed purchase");
}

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

void UIShop::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
    Log::info("OnPurchaseFailed(), (" + productId + ", " + reason + ")");
}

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
    if (k < 2 || k > 7) {
        Log::info("idx=" + std::to_string(k));
        return;
    }
    const Package& p = kPackages[k];
    auto& d = *PlayerData::data;
    PlayerData::ins->propGift(p.bundles, true);
    auto& props = d.props;
    if (int(props.size()) > PlayerData::kRefreshCard) {
        props[PlayerData::kUpgradeCard].number += p.cards;
        props[PlayerData::kRefreshCard].number += p.refreshCards;
        props[PlayerData::kMarrow].number += p.marrow;
    }
    d.gold += p.gold;
    getAni({{spriteOf(PlayerData::kUpgradeCard), p.cards},
            {spriteOf(PlayerData::kRefreshCard), p.refreshCards},
            {spriteOf(PlayerData::kMarrow), p.marrow},
            {Config::ins->gold, p.gold}});
}

}  // namespace tarvo
