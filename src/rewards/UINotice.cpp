#include "rewards/UINotice.h"

#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "play/RunningLevel.h"
#include "platform/UIError.h"
#include "platform/UIMgr.h"

namespace tarvo {

bool UINotice::gaming = false;

namespace {
// The attempt counter of the mission's menu item, or null when the record has none.
int* attemptsUsed() {
    if (!PlayerData::data || !PlayerData::mission) return nullptr;
    const auto& m = *PlayerData::mission;
    auto& cs = PlayerData::data->countries;
    if (m.country < 0 || m.country >= int(cs.size())) return nullptr;
    auto& menus = cs[m.country].menus;
    if (m.menu < 0 || m.menu >= int(menus.size())) return nullptr;
    auto& played = menus[m.menu].gamePlayed;
    if (m.menuItem < 0 || m.menuItem >= int(played.size())) return nullptr;
    return &played[m.menuItem];
}

void showMessage(const std::string& text) {
    if (auto* err = UIMgr::ins->get<UIError>()) err->setErrorText(text);
    UIMgr::ins->pushUi(UIMgr::ins->uiError, false);
}
}  // namespace

UINotice::UINotice() : Screen("uiNotice", Kind::Popup) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0.2f}, {5.9f, 5.6f}, Theme::cream);
    card.border = Theme::wood;
    addLabel(card, "title", "Today's kitchen", {0, 2.25f}, 0.4f).bold = true;
    Panel& plate = addPanel(card, "plate", {0, 1.05f}, {1.7f, 1.7f}, Color::rgb(0xFFFFFF));
    plate.radius = 0.85f;
    plate.border = Theme::wood.withAlpha(120);
    foodItem = &addImage(card, "foodItem", "", {0, 1.05f}, {1.3f, 1.3f});
    text = &addLabel(card, "text", "", {0, -0.15f}, 0.28f);
    play = &addButton(card, "play", "Play", {0, -0.95f}, {3.6f, 0.8f}, [this] { onBtnClickPlay(); }, Theme::leaf);
    refresh = &addButton(card, "refresh", "Use a refresh card", {0, -1.9f}, {3.6f, 0.75f},
                         [this] { onBtnClickRefreshCard(); }, Theme::butter);
    refresh->textColor = Theme::ink;
    cards = &addLabel(card, "cards", "", {0, -2.5f}, 0.22f, Theme::inkSoft);
    addButton(card, "close", "X", {2.55f, 2.4f}, {0.65f, 0.65f}, [this] { onBtnClickClose(); }, Theme::inkSoft);
}

UINotice::~UINotice() { gaming = false; }

void UINotice::onShow() {
    const auto& guide = PlayerData::data->guide;
    if (guide.empty() || !guide[0]) UIMgr::ins->showGuide(UIMgr::NOTICE);
    refreshView();
}

void UINotice::update(double) {
    const auto& props = PlayerData::data->props;
    int n = int(props.size()) > PlayerData::kRefreshCard ? props[PlayerData::kRefreshCard].number : 0;
    cards->text = "Refresh cards: " + std::to_string(n);
}

void UINotice::refreshView() {
    int* used = attemptsUsed();
    int u = used ? *used : 0;
    text->text = "Remaining attempts today: " + std::to_string(kDailyLimit - u);
    play->setEnabled(u < kDailyLimit);
    const auto& m = *PlayerData::mission;
    const auto& cs = Config::ins->countries;
    foodItem->picture.clear();
    if (m.country >= 0 && m.country < int(cs.size()) && m.menu >= 0 && m.menu < int(cs[m.country].foods.size())) {
        const auto& items = cs[m.country].foods[m.menu].items;
        const auto& pics = Config::ins->foodItemsWithoutTrays;
        if (m.menuItem >= 0 && m.menuItem < int(items.size()) && items[m.menuItem] >= 0 &&
            items[m.menuItem] < int(pics.size()))
            foodItem->picture = pics[items[m.menuItem]];
    }
}

void UINotice::onBtnClickPlay() {
    int* used = attemptsUsed();
    if (!used) {
        Log::error("UINotice: the mission's menu item has no attempt counter");
        return;
    }
    if (*used >= kDailyLimit) return;  // the button is disabled then; a stray call spends nothing
    *used += 1;
    startGame();
}

void UINotice::onBtnClickRefreshCard() {
    auto& props = PlayerData::data->props;
    if (int(props.size()) > PlayerData::kRefreshCard && props[PlayerData::kRefreshCard].number > 0) {
        props[PlayerData::kRefreshCard].number -= 1;
        startGame();
        return;
    }
    showMessage("Lack of Refresh Card");
}

void UINotice::startGame() {
    const auto& guide = PlayerData::data->guide;
    if (!guide.empty() && guide[0]) UIMgr::ins->showGuide(-1);
    UIMgr::ins->switchMainUi(UIMgr::ins->uiGame);
    if (auto* game = UIMgr::ins->getGame()) game->restart();
}

void UINotice::onBtnClickClose() {
    if (gaming) {
        gaming = false;
        continueLevelTiming(0);
    }
    UIMgr::ins->popUi();
}

}  // namespace tarvo
