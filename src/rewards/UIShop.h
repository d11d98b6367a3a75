#pragma once
// The shop: the gold pack (two prop bundles for gold, 50 dearer with each one bought), the
// video gift (one bundle after a rewarded video) and six paid packs of the in-app purchase
// store. Gold packs and video gifts also give one marrow one time in five. A paid pack pays only
// when the store confirms the purchase: the store's confirmation is the one way to getBuyProduct.
//
// Script names: uiShop/card/offer<i> (i = 0 gold pack, 1 video gift, 2..7 paid packs),
// uiShop/card/close, uiShop/card/gold, uiShop/card/offer0/price.

#include "platform/PurchaseStore.h"
#include "play/PlayScreens.h"
#include "progress/PlayerData.h"
#include "platform/Screen.h"

#include <array>
#include <string>
#include <vector>

namespace tarvo {

class Random;

class UIShop final : public Screen, public PlayShop, public PurchaseStore::Listener {
public:
    struct Goods {
        std::string goodid;  // the store's product id
        std::string price;   // display text only
    };
    // One paid pack's contents (rows 2..7 of the offers).
    struct Package {
        int bundles, cards, refreshCards, marrow, gold;
    };
    static const std::array<Package, 8> kPackages;  // rows 0 and 1 pay nothing here
    static constexpr int kGoldPackBase = 200, kGoldPackStep = 50;
    static constexpr float kMarrowChance = 0.2f;
    static constexpr int oneGift[4] = {1, 1, 2, 2};
    // Set when a level run opened the shop; closing resumes the run's countdown.
    static bool gaming;

    explicit UIShop(Random& random);
    ~UIShop() override;

    Label* gold;
    Label* price;
    Node* activePart;
    std::vector<Goods> goods;
    bool isIapReady = false;

    static int goldPackPrice();
    void onBtnClickBuy(int idx);
    void payVideoGift() override;
    void setGaming() override { gaming = true; }
    void onBtnClickClose();
    void getAni(std::vector<RewardItem> items);

protected:
    void onShow() override;
    void update(double dt) override;

private:
    // The store's callbacks, reached only through PurchaseStore::Listener by the store.
    void OnInitialized();
    void OnInitializeFailed(const std::string& reason);
    void ProcessPurchase(const std::string& productId);
    void OnPurchaseFailed(const std::string& productId, const std::string& reason);
    // PurchaseStore::Listener
    void onInitialized() override { OnInitialized(); }
    void onInitializeFailed(const std::string& reason) override { OnInitializeFailed(reason); }
    void processPurchase(const std::string& productId) override { ProcessPurchase(productId); }
    void onPurchaseFailed(const std::string& productId, const std::string& reason) override {
        OnPurchaseFailed(productId, reason);
    }
    void getBuyProduct(const std::string& goodid);
    void setUpStore();
    // Five reward items for `bundles` prop bundles, with the one-in-five marrow in the fifth.
    std::vector<RewardItem> bundleItems(int bundles);
    void message(const std::string& text);

    Random& random_;
    PurchaseStore* store_ = nullptr;
    bool storeSetUp_ = false;
};

}  // namespace tarvo
