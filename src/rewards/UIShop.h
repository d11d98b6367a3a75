#pragma once
// The shop: the gold pack (prop bundles for gold, dearer with each one bought), the video gift
// (a bundle after a rewarded video) and the paid packs of the in-app purchase store, all from the
// catalogue Config::shop (data/config/shop.json). Gold packs and video gifts also give one marrow
// now and then (marrowChance). A paid pack pays only
// when the store confirms the purchase: the store's confirmation is the one way to getBuyProduct.
//
// Script names: uiShop/card/offer<i> (i = 0 gold pack, 1 video gift, 2.. the paid packs),
// uiShop/card/close, uiShop/card/gold, uiShop/card/offer0/price.

#include "platform/PurchaseStore.h"
#include "play/PlayScreens.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "platform/Screen.h"

#include <string>
#include <vector>

namespace tarvo {

struct GameContext;

class Random;

class UIShop final : public Screen, public PlayShop, public PurchaseStore::Listener {
public:
    struct Goods {
        std::string goodid;  // the store's product id
        std::string price;   // display text only
    };
    static constexpr int kFirstPack = 2;  // offers 0 and 1 are the gold pack and the video gift
    // Set when a level run opened the shop; closing resumes the run's countdown.
    bool gaming = false;

    explicit UIShop(GameContext& ctx);

    Label* gold;
    Label* price;
    Node* activePart;
    std::vector<Goods> goods;  // by offer index
    bool isIapReady = false;

    int goldPackPrice() const;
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
    // Shows what a purchase did: its refusal, or the gift pop-up and the reward tip.
    void present(Progress::Purchase purchase);
    void message(const std::string& text);

    Random& random_;
    bool storeSetUp_ = false;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
