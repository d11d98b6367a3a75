/*
 * Plays a simulated rewarded video as an overlay node and reports its course through the event
 * lists. The overlay counts the time and calls back into the service, and both the full run and
 * the early close end in finished(). The reference to the overlay doubles as the "playing" state,
 * so no second video can start while one is up.
 */
#include "platform/AdService.h"

#include "platform/Layout.h"

#include "platform/Canvas.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

#include <cmath>

namespace tarvo {

// The simulated video: a dark card with a bouncing dish, a countdown bar and a close button.
class AdOverlay final : public Cloneable<AdOverlay, Node> {
public:
    AdOverlay(LocalAdService& svc, double seconds) : Cloneable("adVideo"), svc_(&svc), seconds_(seconds) {
        setSize({20, 40});
        setBlocksInput(true);
        auto& bar = make<Slider>("progress", Vec2{5.0f, 0.22f}, 0.f);
        bar.setPosition({0, -2.2f});
        bar.fill = Theme::butter;
        bar_ = &bar;
        auto& title = make<Label>("title", "Kitchen TV", 0.4f, Theme::cream);
        title.setPosition({0, 2.6f});
        title.bold = true;
        auto& close = applyStyle(make<Button>("close", "Close", Vec2{1.8f, 0.65f}), ButtonStyle::Close);
        close.setPosition({0, -3.2f});
        close.onClick = [s = svc_] { s->closeEarly(); };
    }

protected:
    void update(double dt) override {
        t_ += dt;
        bar_->setValue(float(t_ / seconds_));
        // The small tolerance absorbs rounding in the summed frame times, which could otherwise
        // cost one more frame.
        if (t_ >= seconds_ - 1e-9) svc_->finished(true);
    }
    void draw(Canvas& c) const override {
        c.fillRect({{0, 0}, size()}, Color::rgb(0x1E120A, 220));
        c.fillRoundRect({{0, 0.3f}, {5.8f, 5.4f}}, 0.35f, Color::rgb(0x3B2414));
        float bounce = float(std::fabs(std::sin(t_ * 4))) * 0.5f;
        c.fillCircle({0, -0.6f}, 1.5f, Color::rgb(0x5A3A22));
        c.emoji("🍲", {0, -0.2f + bounce}, 1.8f);
        int left = int(std::ceil(seconds_ - t_));
        // Rounded up, so 2.5 s left reads as 3 and 0 appears only at the end.
        c.text("Reward in " + std::to_string(left < 0 ? 0 : left) + " s", {0, 1.9f}, 0.3f, Theme::cream);
    }

private:
    LocalAdService* svc_;
    double seconds_;
    double t_ = 0;
    Slider* bar_;
};

// A length of zero or less becomes 3 s, as the progress bar divides by it.
LocalAdService::LocalAdService(Node& layer, bool available, double videoSeconds)
    : layer_(layer), available_(available), seconds_(videoSeconds > 0 ? videoSeconds : 3) {}

LocalAdService::~LocalAdService() {
    // The overlay keeps a plain pointer to this service and must not outlive it.
    if (Node* o = overlay_.get()) o->remove();
}

void LocalAdService::init(const std::string& appKey) {
    initialised_ = !appKey.empty();
    if (!initialised_) Log::warn("ad service: no application key, no videos");
}

void LocalAdService::setAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    auto list = events_.availabilityChanged;
    // Listeners get the overall answer, not the switch alone: turning it on before init() reports
    // false.
    for (auto& f : list) f(isRewardedVideoAvailable());
}

void LocalAdService::showRewardedVideo() {
    if (!isRewardedVideoAvailable()) {
        auto list = events_.showFailed;
        for (auto& f : list) f(509, "no video to show");
        return;
    }
    auto& o = layer_.make<AdOverlay>(*this, seconds_);
    overlay_ = Node::Ref(&o);
    // The loops run over copies, so a listener may add to the lists meanwhile.
    for (auto& f : std::vector(events_.opened)) f();
    for (auto& f : std::vector(events_.started)) f();
}

void LocalAdService::closeEarly() {
    if (overlay_.get()) finished(false);
}

void LocalAdService::finished(bool watched) {
    Node* o = overlay_.get();
    if (!o) return;
    o->remove();
    // Cleared before the events run, so a listener already sees the video as over and may show the
    // next one. Watched to the end, the order is ended, rewarded (only with client callbacks on),
    // closed; an early close reports closed alone.
    overlay_ = Node::Ref();
    if (watched) {
        for (auto& f : std::vector(events_.ended)) f();
        if (clientCallbacks_)
            for (auto& f : std::vector(events_.rewarded)) f(1, "Reward");
    }
    for (auto& f : std::vector(events_.closed)) f();
}

}  // namespace tarvo
