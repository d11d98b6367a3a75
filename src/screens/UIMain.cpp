/*
 * Builds the hub's widgets once in the constructor and keeps pointers to those that change later.
 * update() copies the player's name, totals and level picture from the shared PlayerData record,
 * so code that changes the record need not tell this screen. onShow() does the work of a visit:
 * the one-time part first, then the banner, the score reports and the story or name prompt. The
 * leaderboard button starts two server calls and a timed routine, which meet only in
 * orderFetched_.
 */
#include "screens/UIMain.h"

#include "flow/GameContext.h"
#include "platform/RequestGroup.h"
#include "online/Envelopes.h"
#include "online/GameSvr.h"
#include "online/PlatformScoreService.h"
#include "online/UIOrder.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Tracker.h"
#include "progress/AchieveProgress.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "platform/SoundMgr.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
constexpr Vec2 kTitlePos{0, 4.7f};
constexpr Vec2 kChefPos{0, 3.15f};
constexpr Vec2 kStartPos{0, 0.3f};
constexpr Vec2 kStartSize{4.4f, 1.3f};
constexpr Vec2 kActivePos{0, -1.0f};
constexpr float kRowY = -2.55f;
constexpr float kRowGap = 1.7f;
constexpr Vec2 kRoundSize{1.45f, 1.45f};
constexpr Vec2 kAchieveAniPos{0, -4.35f};

void track(Tracker& tracker, const char* event) {
    tracker.trackEvent(event);
}
}  // namespace

UIMain::UIMain(GameContext& ctx, PlatformScoreService* scores)
    : Screen("uiMain", Kind::Base), gameSvr_(ctx.server), clock_(ctx.clock), scores_(scores), ctx_(ctx) {
    Panel& title = addPanel(*this, "title", kTitlePos, {5.4f, 1.3f}, Theme::tomato);
    title.radius = 0.6f;
    title.border = Theme::tomatoDark;
    Label& name = addLabel(title, "text", "Tarvo Kitchen", {0, 0}, 0.56f, Theme::cream);
    name.bold = true;

    Panel& chef = addPanel(*this, "chef", kChefPos, {4.6f, 1.4f}, Theme::cream);
    chef.border = Theme::wood;
    chef.radius = 0.5f;
    chefLevel_ = &addImage(chef, "level", "", {-1.7f, 0}, {1.0f, 1.0f});
    chefName_ = &addLabel(chef, "name", "", {0.35f, 0.3f}, TextSize::large, Theme::woodDark);
    chefName_->bold = true;
    addImage(chef, "starIcon", "ui.star.on", {-0.55f, -0.3f}, {0.38f, 0.38f});
    stars_ = &addLabel(chef, "stars", "0", {-0.05f, -0.3f}, TextSize::body, Theme::ink);
    addImage(chef, "goldIcon", "ui.gold", {0.8f, -0.3f}, {0.38f, 0.38f});
    gold_ = &addLabel(chef, "gold", "0", {1.35f, -0.3f}, TextSize::body, Theme::ink);

    // The counter of dishes behind the play button.
    addImage(*this, "dish0", "emoji:🍝", {-2.5f, 1.3f}, {0.8f, 0.8f});
    addImage(*this, "dish1", "emoji:🍣", {2.5f, 1.3f}, {0.8f, 0.8f});
    addImage(*this, "dish2", "emoji:🥐", {-2.75f, 0.2f}, {0.7f, 0.7f});
    addImage(*this, "dish3", "emoji:🍜", {2.75f, 0.2f}, {0.7f, 0.7f});

    Button& start = applyStyle(addButton(*this, "start", "Play", kStartPos, kStartSize, [this] { onBtnClickStart(); }),
                               ButtonStyle::Primary);
    start.fontSize = 0.55f;
    start.picture = "ui.hat";
    activeEntrance = &applyStyle(
        addButton(*this, "active", "Campaign", kActivePos, ButtonSize::main, [this] { onBtnClickActive(); }),
        ButtonStyle::Offer);
    activeEntrance->picture = "emoji:🎄";
    // Stays hidden until firstShow() finds that the campaign has not ended.
    activeEntrance->hide();

    struct Round {
        const char* name;
        const char* picture;
        const char* caption;
        Color fill;
        void (UIMain::*handler)();
    };
    const Round rounds[] = {
        {"shop", "emoji:🛒", "Shop", Theme::butter, &UIMain::onBtnClickShop},
        {"order", "emoji:🏆", "Ranking", Theme::wood, &UIMain::onBtnClickOrder},
        {"achieve", "emoji:🎖", "Goals", Theme::leaf, &UIMain::onBtnClickAchieve},
        {"sign", "emoji:📅", "Sign-in", Theme::tomato, &UIMain::onBtnClickSign},
    };
    for (int i = 0; i < 4; ++i) {
        const Round& r = rounds[i];
        const float x = spread(i, 4, kRowGap);
        // Copied out because the button's callback outlives rounds, which is a local array;
        // capturing r by reference would leave it dangling after the constructor.
        auto handler = r.handler;
        Button& b = addButton(*this, r.name, "", {x, kRowY}, kRoundSize, [this, handler] { (this->*handler)(); },
                              r.fill);
        b.picture = r.picture;
        addLabel(*this, std::string(r.name) + "Caption", r.caption, {x, kRowY - 1.0f}, 0.24f, Theme::woodDark).bold =
            true;
    }

    Panel& ani = addPanel(*this, "achieveAni", kAchieveAniPos, {5.2f, 0.8f}, Theme::butter);
    ani.radius = 0.4f;
    ani.border = Color::rgb(0xC98E1A);
    addImage(ani, "cup", "emoji:🏆", {-2.1f, 0}, {0.55f, 0.55f});
    addLabel(ani, "text", "Goals wait for you to claim!", {0.3f, 0}, 0.26f, Theme::woodDark);
    achieveAni = &ani;
    achieveAni->hide();
}

// The sign-in from firstShow() is pushed before the story or name prompt further down, so on a
// first visit that needs both, the prompt is the later push.
void UIMain::onShow() {
    if (!started_) {
        started_ = true;
        firstShow();
    }
    // The banner calls the player to the achievements only when something there can be claimed.
    if (AchieveProgress::anyClaimable(*PlayerData::data)) startRoutine(showAchieveAni());
    // What the player earned since the last visit reaches the platform leaderboards.
    if (scores_) {
        scores_->TryReportStarNum();
        scores_->TryReportCrownNum();
    }
    const auto& d = *PlayerData::data;
    // An empty plot list counts as an unseen story. As long as plot[0] is unset this runs on each
    // visit, and a set uiPlot takes precedence over the name prompt.
    if (d.plot.empty() || !d.plot[0]) {
        if (uiPlot) {
            uiPlot(0);
        } else if (!d.name || d.name->empty()) {
            // Without the story screen the player is asked for a name at once.
            ctx_.ui.pushUi(ctx_.ui.uiName, false);
        }
    }
}

// Runs once per screen object, guarded by started_. The sign-in is skipped when signDay falls on
// today or when guide[2] is missing or unset. An absent, empty or unreadable signDay counts as not
// signed in, so a damaged date cannot keep the pop-up away.
void UIMain::firstShow() {
    if (!ctx_.config.campaignEnd) activeEntrance->show();
    const auto& d = *PlayerData::data;
    if (d.signDay && !d.signDay->empty()) {
        if (auto day = parseDateTime(*d.signDay)) {
            if (isOneDay(clock_.now(), *day)) return;
        } else {
            Log::warn("UIMain: signDay \"" + *d.signDay + "\" is not a date-time");
        }
    }
    if (d.guide.size() < 3 || !d.guide[2]) return;
    ctx_.ui.pushUi(ctx_.ui.uiSign, true);
}

void UIMain::update(double) {
    const auto& d = *PlayerData::data;
    chefName_->text = d.name && !d.name->empty() ? *d.name : "New chef";
    stars_->text = std::to_string(d.starNum);
    gold_->text = std::to_string(d.gold);
    const auto& levels = ctx_.config.playerLevels;
    // Levels count from 1 and the table from 0. With 10 entries, level 0 shows the first icon and
    // level 12 the last. The empty check must come first: clamp needs a lower bound no greater
    // than the upper one, and there would be no entry to read.
    if (!levels.empty()) chefLevel_->picture = levels[std::clamp(d.playerLevel, 1, int(levels.size())) - 1].icon;
    // The banner bobs while it shows.
    if (achieveAni->visibleSelf()) {
        // Time is taken from the frame count at 60 frames a second, so one bob of 0.06 up and down
        // takes about 2.1 s, or 126 frames.
        const double t = FrameTime::frame() / 60.0;
        achieveAni->setPosition(kAchieveAniPos + Vec2{0, float(std::sin(t * 3.0) * 0.06)});
    }
}

Routine UIMain::showAchieveAni() {
    achieveAni->show();
    co_await waitSeconds(kAchieveAniSeconds);
    achieveAni->hide();
}

// Does nothing once guide[0] is set; an empty guide list counts as not yet done.
void UIMain::reset() {
    const auto& d = *PlayerData::data;
    if (!d.guide.empty() && d.guide[0]) return;
    // The first level run: the first item of the first dish of the first country, with one salt.
    ctx_.progress.giveTutorialSalt();
    ctx_.progress.chooseLevel(0, 0, 0);
}

// Compares the days the two times belong to, not the hours between them.
bool UIMain::isOneDay(LocalTime t1, LocalTime t2) {
    Log::debug("isOneDay");
    return dayOf(t1) == dayOf(t2);
}

// Both play entrances set the campaign flag before they change screens, this one to false, so a
// campaign visit does not carry over into normal play.
void UIMain::onBtnClickStart() {
    track(ctx_.tracker, "mainStart");
    ctx_.progress.setCampaignActive(false);
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryGroup);
}

void UIMain::onBtnClickActive() {
    ctx_.progress.setCampaignActive(true);
    ctx_.ui.pushUi(ctx_.ui.uiActive, true);
}

void UIMain::onBtnClickShop() {
    ctx_.ui.pushUi(ctx_.ui.uiShop, true);
}

void UIMain::onBtnClickAchieve() {
    ctx_.ui.pushUi(ctx_.ui.uiAchieve, true);
}

void UIMain::onBtnClickSign() {
    track(ctx_.tracker, "mainSign");
    ctx_.ui.pushUi(ctx_.ui.uiSign, true);
}

// Looked up at each use and may be null, so the callers test it before handing over data.
UIOrder* UIMain::order() const { return ctx_.ui.get<UIOrder>(); }

// Puts the loading screen up first, then sends both requests and starts the check that will take
// it down again. The answers themselves open nothing; they only fill the leaderboard screen and
// settle orderFetched_.
void UIMain::onBtnClickOrder() {
    track(ctx_.tracker, "mainOrder");
    ctx_.ui.pushUi(ctx_.ui.uiLoading, false);
    // The leaderboard opens once both its page and the player's own row have come in.
    orderFetched_.reset();
    // The reset above has to come before the requests: without a server, both report failure
    // inside their own call, and a later reset could wipe that result and leave the check waiting.
    RequestGroup group([this](bool allOk) { orderFetched_ = allOk; });
    getLeaderboard(group.member());
    getGrade(group.member());
    group.close();
    hasCompleted();
}

// Every path ends in done: false for no server, a failed call or an answer that does not parse,
// true for a parsed page. The page is handed to the leaderboard screen before done is called, so
// the data is there when the screen opens. A missing leaderboard screen does not turn a good
// answer into a failure.
void UIMain::getLeaderboard(std::function<void(bool)> done) {
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) return done(false);
    svr->getLeaderboard(
        [this, done](std::string body) {
            std::string error;
            auto page = UIMainData::parse(body, error);
            if (page) {
                if (auto* o = order()) o->setData(page->info);
            } else {
                Log::warn("UIMain: " + error);
            }
            done(bool(page));
        },
        [done](std::string) { done(false); }, 0);
}

// Follows the same steps as getLeaderboard(), for the player's own row.
void UIMain::getGrade(std::function<void(bool)> done) {
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) return done(false);
    svr->getGrade(
        [this, done](std::string body) {
            std::string error;
            auto self = UIMainSelfData::parse(body, error);
            if (self) {
                if (auto* o = order()) o->setSelf(self->info);
            } else {
                Log::warn("UIMain: " + error);
            }
            done(bool(self));
        },
        [done](std::string) { done(false); });
}

void UIMain::hasCompleted() { startRoutine(waitAndShow()); }

// orderFetched_ has three states: empty means still waiting, otherwise it holds the outcome. While
// it is empty, a new routine is started for the next second and this one ends. Answers complete
// after 0.4 s are acted on at about 1 s, after 1.3 s at about 2 s.
Routine UIMain::waitAndShow() {
    // Looked at once a second, so the loading indicator shows at least that long.
    co_await waitSeconds(kOrderCheckSeconds);
    Log::debug("PushUIOrder");
    if (!orderFetched_) {
        hasCompleted();
        co_return;
    }
    UIMgr& ui = ctx_.ui;
    // The loading screen goes first in either outcome, so neither the leaderboard nor the message
    // appears with it still up.
    ui.popUi(ui.uiLoading);
    if (*orderFetched_) {
        ui.pushUi(ui.uiOrder, true);
        ctx_.sound.playClick();
    } else {
        ui.toast("Network Error");
    }
}

}  // namespace tarvo
