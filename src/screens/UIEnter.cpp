#include "screens/UIEnter.h"

#include "flow/GameContext.h"
#include "online/Envelopes.h"
#include "online/GameSvr.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/RecordSync.h"
#include "flow/UIMgr.h"
#include "platform/WrapLabel.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {
constexpr Vec2 kLogoPos{0, 2.6f};
constexpr Vec2 kBarPos{0, -2.9f};
constexpr Vec2 kBarSize{5.2f, 0.34f};
constexpr Vec2 kTipPos{0, -3.9f};
constexpr float kRetryY = -1.35f;
constexpr float kRetryPitch = 2.7f;  // Retry and Play offline side by side
constexpr Vec2 kUnreachablePos{0, -2.0f};  // under Retry, over the percentage
}  // namespace

UIEnter::UIEnter(GameContext& ctx)
    : Screen("uiEnter", Kind::Base), gameSvr_(ctx.server), random_(ctx.random), ctx_(ctx) {
    Panel& logo = addPanel(*this, "logo", kLogoPos, {5.6f, 3.4f}, Theme::cream);
    logo.border = Theme::wood;
    logo.radius = 0.5f;
    addImage(logo, "hat", "ui.hat", {0, 0.85f}, {1.5f, 1.5f});  // clear of the title
    Label& title = addLabel(logo, "title", "Tarvo", {0, -0.35f}, 0.9f, Theme::tomatoDark);
    title.bold = true;
    addLabel(logo, "subtitle", "slide the blocks, cook the dish", {0, -1.15f}, 0.28f, Theme::inkSoft);
    addImage(*this, "pan", "emoji:🍳", {-1.6f, -0.3f}, {1.1f, 1.1f});
    addImage(*this, "tomato", "emoji:🍅", {0, 0.0f}, {0.9f, 0.9f});
    addImage(*this, "cheese", "emoji:🧀", {1.6f, -0.3f}, {1.0f, 1.0f});

    progress = &make<Slider>("progress", kBarSize, 0.f, false);
    progress->setPosition(kBarPos);
    progress->fill = Theme::tomato;
    progressText = &addLabel(*this, "progressText", "0%", kBarPos + Vec2{0, 0.5f}, 0.3f, Theme::woodDark);
    progressText->bold = true;
    tipText = &make<WrapLabel>("tipText", "", Vec2{6.4f, 1.0f}, 0.25f, Theme::ink);
    tipText->setPosition(kTipPos);
    retry = &applyStyle(addButton(*this, "retry", "Retry", rowAt(0, 2, kRetryPitch, {0, kRetryY}), ButtonSize::half,
                                  [this] { onBtnClickRetry(); }),
                        ButtonStyle::Primary);
    retry->hide();
    offline = &applyStyle(addButton(*this, "offline", "Play offline", rowAt(1, 2, kRetryPitch, {0, kRetryY}),
                                    ButtonSize::half, [this] { playOffline(); }),
                          ButtonStyle::Secondary);
    offline->hide();
    unreachable = &addLabel(*this, "unreachable", "Cannot reach the kitchen server", kUnreachablePos, 0.26f,
                            Theme::tomatoDark);
    unreachable->hide();
}

void UIEnter::update(double dt) {
    // The first frame of the screen: every other service has started by now.
    if (!begun_) {
        begun_ = true;
        begin();
    }
    tipTime_ += float(dt);
    if (tipTime_ > kTipSeconds) {
        tipTime_ = 0;
        showTip();
    }
}

void UIEnter::begin() {
    setBar(0);
    fetch();
    showTip();
}

void UIEnter::fetch() {
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) {
        // Offline (no HTTP client): the screen waits; there is nothing to retry.
        Log::info("UIEnter: offline; the record is not fetched");
        return;
    }
    fetching_ = true;
    retry->hide();
    offline->hide();
    svr->getPlayerData([this](std::string body) { onSuccess(body); }, [this](std::string body) { onFailure(body); },
                       [this](int v) { onProgress(v); });
}

void UIEnter::onBtnClickRetry() {
    if (fetching_) return;
    Log::info("UIEnter: fetching the record again");
    // The bar is not set back: only begin() zeroes it, so a retry goes on from the percentage
    // already reached.
    fetch();
}

void UIEnter::playOffline() {
    if (playingOffline_) return;
    playingOffline_ = true;
    Log::info("UIEnter: playing offline on the device's record");
    if (gameSvr_ && gameSvr_()) {
        ctx_.sync.askServerCopy = [this] {
            if (!fetching_) fetch();
        };
        ctx_.sync.playBeforeServerAnswers();
    }
    setBar(100);
    ctx_.ui.switchMainUi(ctx_.ui.uiMain);
}

void UIEnter::setBar(int v) {
    progress_ = v;
    progress->setValue(float(v) / 100.f);
    progressText->text = std::to_string(v) + "%";
}

void UIEnter::onProgress(int v) { startRoutine(barRoutine(v)); }

// Moves the bar up one percent per kStepSeconds until it is at target, so 0 to 100 takes about 10
// s with one routine. Each progress report starts its own routine and the earlier ones keep
// running: with reports of 30 and 100, both add to progress_ up to 30, then only the second does.
// A target below the present value does not move the bar back.
Routine UIEnter::barRoutine(int target) {
    for (;;) {
        if (progress_ >= 100) co_return;
        co_await waitSeconds(kStepSeconds);
        if (progress_ < target) setBar(progress_ + 1);
        if (progress_ >= 100) {
            // Hides this screen, which stops every bar routine: the main screen opens once.
            ctx_.ui.switchMainUi(ctx_.ui.uiMain);
            co_return;
        }
    }
}

void UIEnter::onSuccess(const std::string& body) {
    fetching_ = false;
    unreachable->hide();
    offline->hide();

    // The envelope's reader keeps 0 for a subCode of the wrong type; here that is no answer.
    const auto raw = nlohmann::json::parse(body, nullptr, false);
    if (raw.is_object()) {
        auto it = raw.find("subCode");
        if (it != raw.end() && !it->is_null() && !it->is_number()) {
            Log::warn("UIEnter: the answer's subCode is not a number; nothing adopted");
            return;
        }
    }
    std::string error;
    const auto env = UIEnterData::parse(body, error);
    if (!env) {
        Log::warn("UIEnter: " + error + "; nothing adopted");
        return;
    }
    if (env->subCode != 0) {
        Log::info("UIEnter: the server answered subCode " + std::to_string(env->subCode) + " (" + env->error +
                  "); nothing adopted");
        return;
    }
    if (env->info && env->info->data) ctx_.sync.syncWithServerText(*env->info->data);
    ctx_.sync.serverAnswered();
    ctx_.sync.askServerCopy = nullptr;
    const PlayerData::Data& d = *PlayerData::data;
    if (!d.name || d.name->empty()) return;
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) return;
    svr->savePlayerData(PlayerData::toText(d), d.saveNum, [&sync = ctx_.sync](int sent) { sync.uploadConfirmed(sent); });
    // Registered before, the device is refused: then the grade is sent on its own.
    auto refused = [source = gameSvr_](std::string) {
        if (GameSvr* g = source()) g->updateGrade();
    };
    svr->newPlayer(*d.name, [](std::string) {}, refused);
}

void UIEnter::onFailure(const std::string&) {
    fetching_ = false;
    if (playingOffline_) {
        // Played on the device's record: the server loop asks again, and the player is not disturbed.
        Log::info("UIEnter: the server still cannot be reached; playing on offline");
        return;
    }
    // A message already shown (by a server call's failure) stays.
    const std::string& last = ctx_.ui.lastToast();
    ctx_.ui.toast(last.empty() ? "Network Error" : last);
    retry->show();
    offline->show();
    unreachable->show();  // stays, through the retries, until a fetch succeeds
}

void UIEnter::showTip() {
    const auto& tips = ctx_.config.tipStr;
    if (tips.size() < 2) {
        // One tip cannot differ from the one before; none leaves the line empty.
        tipText->text = tips.empty() ? std::string() : "Tip: " + tips[0];
        return;
    }
    // Draws until the index differs from the last one, which could never end with a single tip;
    // hence the early return above. tipIdx_ starts at 0, so the first tip drawn here is never
    // tips[0].
    int idx = tipIdx_;
    while (idx == tipIdx_) idx = random_.range(0, int(tips.size()));
    tipIdx_ = idx;
    tipText->text = "Tip: " + tips[idx];
}

}  // namespace tarvo
