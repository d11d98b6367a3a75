/*
 * Shows the leaderboard page and the player's own entry that setData and setSelf stored
 * beforehand. The constructor builds the fixed parts once: three podium slots, a hidden row
 * template, the scroll controls and the player's line. Each onShow then sorts the entries by rank
 * into slots or freshly cloned rows, so new data appears only at the next showing. Scrolling
 * creates nothing: scrollRows moves firstRow_, and placeRows shifts the rows and hides those
 * outside the window of kVisibleRows.
 */
#include "online/UIOrder.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "online/OrderItem.h"
#include "platform/DialogCard.h"
#include "platform/ScrollPad.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.6f, 11.6f};
// The winner's rank badge stays clear of the garland under the title.
constexpr float kPodiumY = 2.7f;
constexpr float kRowsTop = 0.9f;
// The eighth row is centred at 0.9 - 7 * 0.56 = -3.02 and ends at -3.30, while this line's top
// edge is at -3.475. A ninth visible row would run into it.
constexpr float kSelfY = -3.85f;
constexpr float kCloseY = -5.0f;
// Slot i (rank i + 1): the winner in the middle and raised.
constexpr Vec2 kSlotPos[3] = {{0, kPodiumY + 0.25f}, {-2.15f, kPodiumY - 0.1f}, {2.15f, kPodiumY - 0.25f}};
constexpr Color kMedal[3] = {Color::rgb(0xF6C343), Color::rgb(0xC8CDD3), Color::rgb(0xD08A4E)};

std::string levelIcon(const Config& config, int level) {
    const auto& levels = config.playerLevels;
    // Has to come before the clamp, whose upper bound would otherwise be 0, below its lower bound
    // of 1.
    if (levels.empty()) return {};
    // Levels count from 1 and the table from 0. With 20 entries, level 0 gives the first icon and
    // level 25 the last.
    return levels[std::clamp(level, 1, int(levels.size())) - 1].icon;
}
}  // namespace

UIOrder::UIOrder(GameContext& ctx) : Screen("uiOrder", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {{0, 0}, Theme::cream, DialogCard::kDim, DialogCard::kBorder});
    Panel& card = dialog.card();
    dialog.title("Leaderboard");
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);

    for (int i = 0; i < 3; ++i) {
        Panel& slot = addPanel(card, "slot" + std::to_string(i), kSlotPos[i], {1.95f, 2.3f},
                               i == 0 ? Theme::butter.withAlpha(110) : Theme::paper);
        slot.border = kMedal[i];
        slot.borderWidth = 0.07f;
        Panel& medal = addPanel(slot, "medal", {0, 1.1f}, {0.6f, 0.6f}, kMedal[i]);
        medal.radius = 0.3f;
        addLabel(medal, "rank", std::to_string(i + 1), {0, 0}, 0.3f, Theme::woodDark).bold = true;
        leaderBoards[i].item = &slot;
        constexpr Vec2 kLevel{0, 0.25f};
        constexpr float kLevelSize = 0.9f;
        OrderItem::addLevelCaption(slot, kLevel, kLevelSize);
        leaderBoards[i].level = &addImage(slot, "level", "", kLevel, {kLevelSize, kLevelSize});
        leaderBoards[i].name = &addLabel(slot, "name", "", {0, -0.5f}, 0.24f, Theme::ink);
        leaderBoards[i].name->bold = true;
        leaderBoards[i].score = &addLabel(slot, "score", "", {0, -0.88f}, 0.24f, Theme::tomatoDark);
        // Stays hidden until onShow finds an entry for its rank, so a short page leaves no empty
        // frames.
        slot.hide();
    }

    // The wheel and a drag on the rows scroll them a row a step (beneath the rows' own controls).
    auto pad = std::make_unique<ScrollPad>("scroll", Vec2{OrderItem::kWidth, OrderItem::kHeight * kVisibleRows},
                                           OrderItem::kHeight, [this](int step) { scrollRows(step); });
    // The pad is placed by its centre, the rows by the first row's centre: 0.9 - 0.56 * 7 / 2 =
    // -1.06. With a height of 4.48 it spans 1.18 to -3.30, just the eight rows.
    pad->setPosition({0, kRowsTop - OrderItem::kHeight * float(kVisibleRows - 1) / 2});
    card.add(std::move(pad));
    content = &card.make<Node>("content");
    content->setPosition({0, kRowsTop});
    auto tmpl = std::make_unique<OrderItem>();
    tmpl->setName("template");
    // Kept under the card and not under content, so that content holds only real rows.
    rowTemplate = &card.add(std::move(tmpl));
    rowTemplate->hide();
    // The arrows move half a window, which keeps four of the eight rows in view for orientation.
    Button& up = *(scrollUp_ = &addButton(card, "up", "▲", {2.95f, kRowsTop - 0.3f}, {0.5f, 0.5f}, [this] { scrollRows(-4); },
                           Theme::wood));
    up.fontSize = 0.22f;
    Button& down = *(scrollDown_ = &addButton(card, "down", "▼", {2.95f, kRowsTop - OrderItem::kHeight * (kVisibleRows - 1) + 0.3f},
                             {0.5f, 0.5f}, [this] { scrollRows(4); }, Theme::wood));
    down.fontSize = 0.22f;
    // The list's keys: Page Up / Page Down press the arrows beside it, the arrow keys move a row,
    // Home and End go to its ends.
    bindKey("pageup", up);
    bindKey("pagedown", down);
    bindKey("up", [this] { scrollRows(-1); });
    bindKey("down", [this] { scrollRows(1); });
    // The size is read at the key press, as the list changes with each showing. A step of the
    // whole length reaches the end from anywhere, because scrollRows clamps it.
    bindKey("home", [this] { scrollRows(-int(childs_.size())); });
    bindKey("end", [this] { scrollRows(int(childs_.size())); });

    Panel& me = addPanel(card, "self", {0, kSelfY}, {OrderItem::kWidth + 0.2f, 0.75f}, Theme::butter.withAlpha(150));
    me.border = Color::rgb(0xC98E1A);
    self.num = &addLabel(me, "num", "-", {-2.6f, 0}, 0.28f, Theme::woodDark);
    self.num->bold = true;
    constexpr Vec2 kSelfLevel{-1.8f, 0};
    constexpr float kSelfLevelSize = 0.46f;
    OrderItem::addLevelCaption(me, kSelfLevel, kSelfLevelSize);
    self.level = &addImage(me, "level", "", kSelfLevel, {kSelfLevelSize, kSelfLevelSize});
    self.name = &addLabel(me, "name", "", {-0.15f, 0}, 0.28f, Theme::ink);
    self.name->align = Align::Left;
    self.name->setSize({2.8f, 0.4f});
    self.score = &addLabel(me, "score", "", {2.1f, 0}, 0.28f, Theme::tomatoDark);
    self.score->align = Align::Right;
    self.score->setSize({1.4f, 0.4f});
    self.score->bold = true;

    applyStyle(addButton(card, "close", "Close", {0, kCloseY}, ButtonSize::half, [this] { onBtnClickClose(); }),
               ButtonStyle::Close);
}

void UIOrder::onShow() {
    for (auto& s : leaderBoards) s.item->hide();
    // The rows must leave the tree while childs_ still points to them; clearing the list first
    // would strand the old rows under content.
    for (OrderItem* r : childs_) r->remove();
    childs_.clear();
    firstRow_ = 0;
    for (const LeaderboardItem& e : data_) {
        const double r = e.num;
        if (r < 1) continue;  // ranks start at 1; anything below has no place
        if (r <= 3) {
            // Rank 1 goes to slot 0. If two entries carry the same podium rank, the later one
            // overwrites the earlier.
            leaderBoard& slot = leaderBoards[int(r) - 1];
            slot.level->picture = levelIcon(ctx_.config, e.level);
            slot.name->text = e.name;
            slot.score->text = OrderItem::formatNumber(e.score);
            slot.item->show();
        } else {
            auto row = rowTemplate->cloneAs<OrderItem>();
            // Rows are numbered from 0 in the order of the data, not by rank: with ranks 4 and 5
            // on the page, rank 4 is "row0". Nothing sorts them here.
            row->setName("row" + std::to_string(childs_.size()));
            row->setScale(1.f);
            row->setPosition({0, 0});
            // The clone comes from a hidden template, so it is shown explicitly.
            row->show();
            OrderItem& added = content->add(std::move(row));
            added.init(int(r), levelIcon(ctx_.config, e.level), e.name, e.score);
            childs_.push_back(&added);
        }
    }
    placeRows();
    // An entry without a name counts as no entry, and the device's record fills the line instead.
    if (selfData_ && !selfData_->name.empty()) {
        self.level->picture = levelIcon(ctx_.config, selfData_->level);
        self.name->text = selfData_->name;
        self.score->text = OrderItem::formatNumber(selfData_->score);
        self.num->text = std::to_string(int(selfData_->num));
    } else {
        const auto& d = *PlayerData::data;
        self.level->picture = levelIcon(ctx_.config, d.playerLevel);
        self.name->text = d.name.value_or("");
        self.score->text = OrderItem::formatNumber(d.score);
    }
}

void UIOrder::placeRows() {
    const bool scrolls = int(childs_.size()) > kVisibleRows;
    scrollUp_->setVisible(scrolls);
    scrollDown_->setVisible(scrolls);
    for (size_t i = 0; i < childs_.size(); ++i) {
        // k is the row's place in the window. With firstRow_ at 4, row 4 has k 0 and sits at the
        // top, row 11 has k 7 at the bottom, and row 12 is hidden.
        const int k = int(i) - firstRow_;
        // The shift makes room for the arrows: they begin at x = 2.7, and a row's right edge moves
        // from 2.9 to 2.65.
        childs_[i]->setPosition({scrolls ? -0.25f : 0.f, -OrderItem::kHeight * float(k)});
        childs_[i]->setVisible(k >= 0 && k < kVisibleRows);
    }
}

void UIOrder::scrollRows(int delta) {
    // With 20 rows the last start is 12, so a step of 4 from 10 stops there. With eight rows or
    // fewer it is 0 and nothing moves.
    const int last = std::max(0, int(childs_.size()) - kVisibleRows);
    firstRow_ = std::clamp(firstRow_ + delta, 0, last);
    placeRows();
}

void UIOrder::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
