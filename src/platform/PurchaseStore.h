#pragma once
// The in-app purchase store, as the game sees it: initialise with consumable product ids and a
// listener, start purchases by product id; the answers come back on the main thread.
// The local store (no store exists on this machine) answers after a short delay, driven by
// settings: "purchases.initFails" (bool), "purchases.failProducts" (product ids whose purchase
// fails), "purchases.delaySeconds" (default 0.5).

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tarvo {

class PurchaseStore {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onInitialized() = 0;
        virtual void onInitializeFailed(const std::string& reason) = 0;
        // A confirmed purchase; the listener pays and the store regards it as processed.
        virtual void processPurchase(const std::string& productId) = 0;
        virtual void onPurchaseFailed(const std::string& productId, const std::string& reason) = 0;
    };

    virtual ~PurchaseStore() = default;
    virtual void initialize(std::vector<std::string> consumableIds, Listener* listener) = 0;
    virtual void initiatePurchase(const std::string& productId) = 0;
    // Once per frame: delivers answers that are due.
    virtual void update(double dt) = 0;
};

class LocalPurchaseStore final : public PurchaseStore {
public:
    LocalPurchaseStore(bool initFails, std::set<std::string> failProducts, double delaySeconds);
    ~LocalPurchaseStore() override;
    void initialize(std::vector<std::string> consumableIds, Listener* listener) override;
    void initiatePurchase(const std::string& productId) override;
    void update(double dt) override;

    bool initialized() const { return initialized_; }
    // Purchases confirmed so far, in order.
    const std::vector<std::string>& confirmed() const { return confirmed_; }

private:
    void later(std::function<void()> f) { due_.push_back({delay_, std::move(f)}); }
    struct Due {
        double left;
        std::function<void()> run;
    };
    bool initFails_;
    std::set<std::string> failProducts_;
    double delay_;
    Listener* listener_ = nullptr;
    std::set<std::string> products_;
    bool initialized_ = false;
    std::vector<Due> due_;
    std::vector<std::string> confirmed_;
};

}  // namespace tarvo
