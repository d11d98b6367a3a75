/*
 * Plays the part of a store by answering after a set delay: each request leaves a closure in due_,
 * and update() counts it down and runs it. The closures check the store's state when they run, not
 * when they were asked for, so a purchase started right after initialize() can still succeed, its
 * answer being queued behind the initialisation.
 */
#include "platform/PurchaseStore.h"

#include "platform/Log.h"

namespace tarvo {

LocalPurchaseStore::LocalPurchaseStore(bool initFails, std::set<std::string> failProducts, double delaySeconds)
    : initFails_(initFails), failProducts_(std::move(failProducts)), delay_(delaySeconds) {}

LocalPurchaseStore::~LocalPurchaseStore() = default;

void LocalPurchaseStore::initialize(std::vector<std::string> ids, Listener* listener) {
    listener_ = listener;
    products_ = std::set<std::string>(ids.begin(), ids.end());
    later([this] {
        if (!listener_) return;
        if (initFails_) {
            listener_->onInitializeFailed("the store is not available");
        } else {
            initialized_ = true;
            listener_->onInitialized();
        }
    });
}

void LocalPurchaseStore::initiatePurchase(const std::string& id) {
    later([this, id] {
        if (!listener_) return;
        if (!initialized_) {
            listener_->onPurchaseFailed(id, "the store is not initialised");
        } else if (!products_.count(id)) {
            listener_->onPurchaseFailed(id, "unknown product");
        } else if (failProducts_.count(id)) {
            listener_->onPurchaseFailed(id, "payment declined");
        } else {
            Log::info("local store: purchase of " + id + " confirmed");
            confirmed_.push_back(id);
            listener_->processPurchase(id);
        }
    });
}

void LocalPurchaseStore::update(double dt) {
    if (due_.empty()) return;
    std::vector<std::function<void()>> ready;
    for (auto it = due_.begin(); it != due_.end();) {
        it->left -= dt;
        // The tolerance absorbs rounding: 0.5 less five steps of 0.1 leaves about 3e-17, which
        // would otherwise cost another frame.
        if (it->left <= 1e-9) {
            ready.push_back(std::move(it->run));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    // Run after the walk, since a listener that starts another purchase pushes to due_ and could
    // invalidate the iterator.
    for (auto& f : ready) f();
}

}  // namespace tarvo
