/*
 * Finishes a cooking at the moment the screen shows and displays the outcome. onShow calls
 * getScore, which gives the stored run to the cooking progress, fills the labels, queues the
 * reward animation and rebuilds the ingredient rows. update then drives the score and the stamp
 * from revealT_. Since showing the screen is what settles the cooking, setRun must be called
 * before the push.
 */
#include "cooking/UICookResult.h"

#include "cooking/CookFoodsItem.h"
#include "cooking/UICookAward.h"
#include "platform/UIEffectPlayer.h"
#include "platform/DialogCard.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
constexpr Vec2 kCard{6.8f, 11.2f};
constexpr float kRowGap = 1.3f;

// Level 5 has no case of its own: it takes the default colour, as does a value outside 1..4.
Color gradeColor(int level) {
    switch (level) {
        case 1: return Theme::inkSoft;
        case 2: return Theme::wood;
        case 3: return Theme::leaf;
        case 4: return Color::rgb(0xF08A3C);
        default: return Theme::tomato;
    }
}
}  // namespace

UICookResult::UICookResult(GameContext& ctx, GetAni getAni)
    : Screen("uiCookResult", Kind::Popup), ctx_(ctx), getAni_(std::move(getAni)) {
    DialogCard dialog(*this, kCard, {.fill = Theme::cream, .dim = DialogCard::kDimResult});
    Panel& card = dialog.card();
    float top = dialog.top();
    dialog.ribbon("Cooking result", Theme::tomato);
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    level = &addImage(card, "level", "", {-kCard.x / 2 + 0.85f, top - 2.2f}, {0.85f, 0.85f});
    addLabel(card, "levelCaption", "Level", {-kCard.x / 2 + 0.85f, top - 2.85f}, TextSize::note, Theme::inkSoft);
    leveltext = &addLabel(card, "leveltext", "", {-kCard.x / 2 + 0.85f, top - 3.15f}, TextSize::small, Theme::ink);
    leveltext->bold = true;

    // The score and the grade stamp.
    Panel& scorePlate = addPanel(card, "scorePlate", {0, top - 2.35f}, {3.8f, 1.6f}, Theme::paper);
    scorePlate.radius = 0.8f;
    card.make<UIEffectPlayer>("sparkle", Vec2{4.2f, 1.8f}).setPosition({0, top - 2.35f});
    addLabel(card, "scoreCaption", "Score", {0, top - 1.8f}, 0.22f, Theme::inkSoft);
    scoreText = &addLabel(card, "scoreText", "0", {0, top - 2.4f}, 0.72f, Theme::tomatoDark);
    scoreText->bold = true;
    stamp_ = &card.make<Node>("stamp");
    stamp_->setPosition({0, top - 3.65f});
    Panel& stampBg = stamp_->make<Panel>("bg", Vec2{3.0f, 0.8f}, Theme::tomato, 0.4f);
    stampBg.border = Theme::cream;
    // The grade text is a child of the card and not of the stamp node, so update has to give both
    // the same scale and rotation.
    cookLevelText = &addLabel(card, "cookLevelText", "", {0, top - 3.65f}, 0.42f, Theme::cream);
    cookLevelText->bold = true;

    // Handling: how close fire, seasoning and time came to the recipe.
    const char* titles[] = {"Fire", "Seasoning", "Time"};
    const char* glyphs[] = {"emoji:🔥", "emoji:🧂", "emoji:⏱️"};
    for (int i = 0; i < 3; ++i) {
        float x = -2.1f + 2.1f * float(i);
        float y = top - 5.0f;
        Panel& p = addPanel(card, "handling" + std::to_string(i), {x, y}, {1.9f, 1.3f}, Theme::paper);
        p.dropShadow = false;
        addImage(card, "handlingIcon" + std::to_string(i), glyphs[i], {x - 0.55f, y + 0.25f}, {0.42f, 0.42f});
        addLabel(card, "handlingTitle" + std::to_string(i), titles[i], {x + 0.2f, y + 0.25f}, 0.18f, Theme::inkSoft);
        playerinteraction.push_back(&addLabel(card, "playerinteraction" + std::to_string(i), "", {x - 0.12f, y - 0.25f},
                                              0.34f));
        playerinteraction.back()->bold = true;
        addLabel(card, "percent" + std::to_string(i), "%", {x + 0.55f, y - 0.27f}, 0.22f, Theme::inkSoft);
    }

    addLabel(card, "listTitle", "Ingredients", {0, top - 6.15f}, 0.24f, Theme::inkSoft);
    content = &card.make<Node>("content");
    content->setPosition({0, top - 7.2f});
    // The template stays outside the node tree, owned by this screen, and showRows clones it for
    // each ingredient.
    template_ = std::make_unique<CookFoodsItem>("row");

    float by = -top + 0.75f;
    applyStyle(addButton(card, "close", "Back", {-1.5f, by}, ButtonSize::half, [this] { onBtnClickClose(); }),
               ButtonStyle::Close);
    primaryControl(applyStyle(addButton(card, "next", "Next dish", {1.5f, by}, ButtonSize::half, [this] { onBtnClickNext(); }),
               ButtonStyle::Primary));
}

// Defined here because template_ is a unique_ptr to CookFoodsItem, which the header only declares;
// destroying it needs the complete type.
UICookResult::~UICookResult() = default;

void UICookResult::onShow() {
    revealT_ = 0;
    // Without an outcome the labels and rows keep what they held before.
    if (!getScore()) return;
    const auto& d = *PlayerData::data;
    const auto& levels = ctx_.config.playerLevels;
    // The clamp protects only the icon lookup; the text shows the real level. With 10 icons, level
    // 12 shows the tenth icon and the text 12. The inner max keeps the upper bound at 1 or more,
    // as std::clamp needs even for an empty list.
    int L = std::clamp(d.playerLevel, 1, std::max<int>(1, int(levels.size())));
    level->picture = levels.empty() ? std::string() : levels[L - 1].icon;
    leveltext->text = std::to_string(d.playerLevel);
}

// Each call runs finish on the stored run again, and onShow already makes that call, so this is
// not a plain getter.
bool UICookResult::getScore() {
    std::optional<CookOutcome> outcome = ctx_.cooking.finish(run_, ctx_.random);
    if (!outcome) return false;
    last_ = outcome->score;
    for (int i = 0; i < 3; ++i) playerinteraction[i]->text = CookScore::percentText(last_.handling[i]);
    cookLevelText->text = last_.grade;
    // The colour follows the score before the boost, while the number beside it is the final
    // score.
    if (auto* bg = stamp_->findAs<Panel>("bg")) bg->fill = gradeColor(CookScore::levelOf(last_.preBoost));
    scoreText->text = std::to_string(last_.score);

    if (auto* award = ctx_.ui.get<UICookAward>(); award && outcome->firstCooking) award->setFirst();
    // At most one popup is started here. When a refresh card is awarded, the upgrade gift is left
    // to the award's own close handler, so the two do not open together.
    if (outcome->refreshCardAward) startRoutine(cookAward());
    else if (outcome->upgradeCardGift) startRoutine(upgradeCard());
    // The awards are moved out, so they must not be read from the outcome after this line; the
    // rows and flags remain usable.
    if (getAni_) ctx_.aniQueue.pushQueue(getAni_(std::move(outcome->awards)));
    if (outcome->newBest && ctx_.player.gradeReporter) ctx_.player.gradeReporter->updateGrade();
    showRows(outcome->rows);
    return true;
}

void UICookResult::showRows(const std::vector<CookOutcome::Row>& rows) {
    clearChild();
    const auto& pics = ctx_.config.foodItemsWithoutTrays;
    const int n = int(rows.size());
    for (int j = 0; j < n; ++j) {
        auto row = template_->cloneAs<CookFoodsItem>();
        row->setName("row" + std::to_string(j));
        row->show();
        row->setScale(1.f);
        // Centres the row of n items on the content node: four items stand at -1.95, -0.65, 0.65
        // and 1.95.
        row->setPosition({kRowGap * (float(j) - float(n - 1) / 2), 0});
        CookFoodsItem& r = content->add(std::move(row));
        const auto& item = rows[size_t(j)];
        r.init(item.foodItem >= 0 && item.foodItem < int(pics.size()) ? pics[item.foodItem] : std::string(),
               "freshness: " + std::to_string(item.fresh) + "\n stars: " + std::to_string(item.stars));
        rowItems.push_back(&r);
    }
}

void UICookResult::clearChild() {
    for (CookFoodsItem* r : rowItems) {
        // The new name keeps a lookup of "row0" from finding an old row should its removal take
        // effect later. The pointers are dropped below because the rows they name are going away.
        r->setName("gone");
        r->remove();
    }
    rowItems.clear();
}

void UICookResult::update(double dt) {
    // The reveal: the score pops in, then the grade stamp lands with a little turn.
    revealT_ += dt;
    float t = float(revealT_);
    // The score grows from 0 to 1.25 in 0.35 s and settles at 1 by 0.5 s. The max below keeps the
    // scale above zero on the first frame.
    float pop = t < 0.35f ? 1.25f * t / 0.35f : t < 0.5f ? 1.25f - (t - 0.35f) / 0.15f * 0.25f : 1.f;
    scoreText->setScale(std::max(0.01f, pop));
    // The stamp stays tiny until 0.45 s, then shrinks from 2 to 1 by 0.7 s, passing 1.5 at 0.575
    // s. The turn jumps from -25 to -8 as it lands.
    float s = t < 0.45f ? 0.01f : t < 0.7f ? 2.f - (t - 0.45f) / 0.25f : 1.f;
    float rot = t < 0.7f ? -25.f : -8.f;
    stamp_->setScale(s);
    stamp_->setRotation(rot);
    cookLevelText->setScale(s);
    cookLevelText->setRotation(rot);
}

Routine UICookResult::cookAward() {
    co_await waitSeconds(0.5);
    // setNum pays the card and fills the label, so it comes before the push and exactly once per
    // award.
    if (auto* award = ctx_.ui.get<UICookAward>()) award->setNum(1);
    ctx_.ui.pushUi(ctx_.ui.uiCookAward, false);
}

Routine UICookResult::upgradeCard() {
    co_await waitSeconds(0.5);
    ctx_.ui.pushUi(ctx_.ui.uiUpgradeCard, false);
}

void UICookResult::onBtnClickNext() {
    const auto& m = *PlayerData::mission;
    const auto& plot = PlayerData::data->plot;
    // An entry missing from the plot list counts as not waiting, so a short list never holds the
    // player back here.
    bool storyWaiting = (plot.size() > 1 && !plot[1]) || (plot.size() > 2 && !plot[2]);
    bool hasNext = ctx_.config.dish(m.country, m.menu + 1) != nullptr;
    // Menu 4 leads to the country screen even when another dish follows, as long as either story
    // entry is unset. Past the last dish there is nothing to choose, so the same way is taken.
    if ((m.menu == 4 && storyWaiting) || !hasNext) {
        // The country screen offers the story, or the next country once this one is done.
        ctx_.ui.popUi(this);
        ctx_.ui.switchMainUi(ctx_.ui.uiCountryGroup);
        return;
    }
    // The mission moves to the next dish before the switch, so the menus screen opens on the new
    // choice.
    ctx_.progress.chooseNextDish();
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
}

void UICookResult::onBtnClickClose() {
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
    ctx_.ui.popUi(this);
}

}  // namespace tarvo
