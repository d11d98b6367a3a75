/*
 * Runs the daily sign-in pop-up. The constructor builds the calendar, an empty goods area and a
 * disabled sign button; the first opening judges the saved sign day against the clock and decides
 * whether the button may be pressed, while later openings only redraw. The pending gift lives in
 * PlayerData, and signShow rebuilds the goods rows from it, then the calendar. The button's
 * enabled state doubles as the record of today's sign-in, so set it before signShow runs.
 */
#include "rewards/UISign.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "rewards/SignItem.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr float kCardHeight = 10.6f;
constexpr int kPerLine = 4;            // goods and calendar tiles per line
constexpr Vec2 kDayTile{1.45f, 1.4f};
}  // namespace

UISign::UISign(GameContext& ctx) : Screen("uiSign", Kind::Popup), random_(ctx.random), clock_(ctx.clock), ctx_(ctx) {
    Vec2 view = viewSize();
    DialogCard dialog(*this, {view.x - 2 * Spacing::viewMargin, kCardHeight}, {.fill = Theme::cream});
    Panel& card = dialog.card();
    const float top = dialog.top();
    dialog.title("Daily Gift");
    activePart = &SeasonalDecoration::of(dialog.garland("❄  ✨  ❄  ✨  ❄"), ctx_.config);
    dialog.closeX([this] { onBtnClickClose(); });

    // The calendar: days 1..4 on the first line, 5..7 on the second.
    Node& days = card.make<Node>("days");
    for (int i = 0; i < SignGifts::kEntries; ++i) {
        const int line = i / kPerLine, col = i % kPerLine;
        // The second line takes what is left, so each line is centred on its own count: with a
        // pitch of 1.57, four tiles start at -1.5 * 1.57 = -2.355 and three at -1.57.
        const int inLine = line == 0 ? kPerLine : SignGifts::kEntries - kPerLine;
        const float x = (float(col) - float(inLine - 1) / 2) * (kDayTile.x + 0.12f);
        const float y = top - 2.05f - float(line) * (kDayTile.y + 0.15f);
        Panel& tile = addPanel(days, "day" + std::to_string(i), {x, y}, kDayTile, Theme::paper);
        tile.radius = 0.2f;
        addLabel(tile, "name", "Day " + std::to_string(i + 1), {0, 0.45f}, 0.2f, Theme::woodDark).bold = true;
        addImage(tile, "pic", i == SignGifts::kEntries - 1 ? "emoji:💰" : "emoji:🎁", {0, -0.08f}, {0.62f, 0.62f});
        dayMarks_.push_back(&addLabel(tile, "mark", "", {0, -0.5f}, 0.18f, Theme::leafDark));
        dayMarks_.back()->bold = true;
        days_.push_back(&tile);
    }
    caption_ = &addLabel(card, "caption", "Today's gift", {0, top - 4.75f}, 0.3f, Theme::ink);
    caption_->bold = true;
    content = &card.make<Node>("content");
    content->setPosition({0, top - 5.75f});
    btnSign = &addButton(card, "sign", "Sign in", {0, -top + 0.95f}, ButtonSize::main, ButtonStyle::Primary,
                         [this] { onBtnClickSign(); });
    btnSign->fontSize = TextSize::large;
    primaryControl(*btnSign);
    btnSign->setEnabled(false);
    template_ = std::make_unique<SignItem>();
}

// Defined here because the header only forward-declares SignItem, and template_ needs the complete
// type to delete it.
UISign::~UISign() = default;

void UISign::onShow() {
    if (!decided_) {
        firstStart();
    } else {
        signShow();
    }
}

// Fixes today_ for the run: sign later receives this date, so a pop-up reopened after midnight
// still works with the day of its first opening.
void UISign::firstStart() {
    decided_ = true;
    today_ = clock_.now();
    day_ = SignGifts::decide(PlayerData::data->signDay, today_);
    switch (day_) {
        case SignGifts::Day::Today:
            signShow();
            break;
        case SignGifts::Day::Yesterday:
            // The gift shown yesterday is the one paid today; a record without one gets it computed.
            btnSign->setEnabled(true);
            if (SignGifts::hasPendingGift(*PlayerData::data))
                signShow();
            else
                refreshGifts();
            break;
        case SignGifts::Day::Never:
        case SignGifts::Day::Missed:
            // Enabled before the redraw, because showCalendar reads the button to choose between
            // "Today" and "Tomorrow".
            btnSign->setEnabled(true);
            refreshGifts();
            break;
    }
}

void UISign::refreshGifts() {
    ctx_.progress.setSignGifts(SignGifts::giftFor(PlayerData::data->signNum, random_));
    signShow();
}

void UISign::clearChild() {
    for (SignItem* r : childs) {
        // The rename frees the name row<i> for the rows signShow adds next, so outgoing and new
        // rows never share one.
        r->setName("gone");
        r->remove();
    }
    childs.clear();
}

void UISign::signShow() {
    clearChild();
    const auto& gifts = PlayerData::data->gifts;
    // Goods with a count of zero or less are skipped and the rest close up, so row<i> is the i-th
    // good shown, not the i-th saved.
    std::vector<const PlayerData::gift*> shown;
    for (const auto& g : gifts)
        if (g.number > 0) shown.push_back(&g);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int line = int(i) / kPerLine;
        const int inLine = std::min<int>(kPerLine, int(shown.size()) - line * kPerLine);
        const int col = int(i) % kPerLine;
        auto row = template_->cloneAs<SignItem>();
        row->setName("row" + std::to_string(i));
        row->setPosition({(float(col) - float(inLine - 1) / 2) * (SignItem::kSize.x + 0.08f),
                          -float(line) * (SignItem::kSize.y + 0.12f)});
        row->show();
        SignItem& r = content->add(std::move(row));
        r.init(shown[i]->number, shown[i]->type.value_or(""), shown[i]->item, ctx_.config);
        childs.push_back(&r);
    }
    showCalendar();
}

void UISign::showCalendar() {
    const int signNum = PlayerData::data->signNum;
    const bool signedToday = decided_ && !btnSign->enabled();
    // From the seventh sign-in on, every day is the seventh tile's: it stays the pending one.
    const int pendingTile = std::min(signNum, SignGifts::kEntries - 1);
    for (int i = 0; i < SignGifts::kEntries; ++i) {
        Panel& tile = *days_[size_t(i)];
        // With signNum 2, tiles 0 and 1 read "Signed", tile 2 is highlighted and the later ones
        // carry no mark.
        const bool done = i < pendingTile;
        const bool pending = i == pendingTile;
        tile.fill = pending ? Theme::butter : done ? Color::rgb(0xE4D6C2) : Theme::paper;
        tile.border = pending ? Theme::tomato : Theme::wood.withAlpha(120);
        tile.borderWidth = pending ? 0.08f : 0.04f;
        dayMarks_[size_t(i)]->text = done ? "Signed" : pending ? (signedToday ? "Tomorrow" : "Today") : "";
        dayMarks_[size_t(i)]->color = pending ? Theme::tomatoDark : Theme::leafDark;
    }
    btnSign->caption = signedToday ? "Signed today" : "Sign in";
    if (signNum >= SignGifts::kLastStep)
        caption_->text = signedToday ? "Tomorrow's surprise" : "Today's surprise";
    else
        caption_->text = signedToday ? "Tomorrow's gift" : "Today's gift";
}

void UISign::onBtnClickSign() {
    // Disabled first, so that the redraw in refreshGifts shows the day as signed and the gift as
    // tomorrow's.
    btnSign->setEnabled(false);
    std::vector<RewardItem> items = ctx_.signGifts.sign(today_);
    if (ctx_.player.pushAni)
        ctx_.player.pushAni(RewardAni{RewardAni::Kind::Get, 0, std::move(items)});
    refreshGifts();
}

void UISign::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
