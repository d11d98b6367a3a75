#include "cooking/UICountryGroup.h"

#include "cooking/ScrollScale.h"
#include "platform/Log.h"
#include "play/HrdUtil.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/SoundMgr.h"
#include "platform/UIMgr.h"

#include <algorithm>
#include <cstdio>

namespace tarvo {

namespace {
constexpr Vec2 kTileSize{3.1f, 2.05f};

bool dishPassed(const PlayerData::Menu& m) {
    for (int s : m.stars)
        if (s <= 0) return false;
    return true;
}

int starSum(const PlayerData::Menu& m) {
    int t = 0;
    for (int s : m.stars) t += s;
    return t;
}
}  // namespace

MenuFoodItem::MenuFoodItem(std::string name) : Cloneable(std::move(name)) {
    setSize(kTileSize);
    bg = &make<Image>("bg", "", kTileSize);
    dish = &make<Image>("dish", "", Vec2{0.95f, 0.95f});
    dish->setPosition({0, -0.05f});
    queueHead = &make<Image>("queueHead", "ui.hat", Vec2{0.7f, 0.7f});
    queueHead->setPosition({1.1f, 0.55f});
    queueHead->setRotation(-14);
    Panel& badge = make<Panel>("badge", Vec2{0.56f, 0.56f}, Theme::butter, 0.28f);
    badge.setPosition({-1.22f, 0.5f});
    badge.border = Theme::woodDark;
    num = &make<Label>("num", "", 0.32f, Theme::woodDark);
    num->bold = true;
    num->setPosition({-1.22f, 0.5f});
    title = &make<Label>("title", "", 0.24f, Theme::ink);
    title->setPosition({0, -0.8f});
}

MenuFoodItem::MenuFoodItem(const MenuFoodItem& o) : Cloneable(o) {
    bg = findAs<Image>("bg");
    dish = findAs<Image>("dish");
    queueHead = findAs<Image>("queueHead");
    num = findAs<Label>("num");
    title = findAs<Label>("title");
    onTap = nullptr;
}

void MenuFoodItem::reset(const std::string& bgPicture, int number, bool showHat) {
    bg->picture = bgPicture;
    num->text = number < 0 ? std::string() : std::to_string(number);
    if (Node* badge = find("badge")) badge->setVisible(number >= 0);
    queueHead->setVisible(showHat);
}

UICountryGroup::UICountryGroup() : Screen("uiCountryGroup", Kind::Base) {
    Vec2 view = viewSize();
    imgbg = &addImage(*this, "bg", "", {0, 0}, view);
    float top = view.y / 2;

    scrollScale = &make<ScrollScale>(Vec2{view.x, 2.3f});
    scrollScale->setPosition({0, top - 2.0f});
    scrollScale->group = this;
    for (int i = 0; i < 6; ++i) {
        Node& card = scrollScale->make<Node>("card" + std::to_string(i));
        int c = i % 3;
        Panel& p = card.make<Panel>("plate", Vec2{2.3f, 1.9f}, Theme::cream, 0.35f);
        p.border = Theme::wood;
        std::string icon, name;
        if (Config::ins && c < int(Config::ins->countries.size())) {
            icon = Config::ins->countries[c].icon;
            name = Config::ins->countries[c].name;
        }
        Image& img = p.make<Image>("icon", icon, Vec2{1.1f, 1.1f});
        img.setPosition({0, 0.22f});
        Label& l = p.make<Label>("name", name, 0.3f, Theme::ink);
        l.bold = true;
        l.setPosition({0, -0.62f});
        scrollScale->objs.push_back(&card);
    }
    scrollScale->updateShow();

    imgPrev = &addButton(*this, "prev", "", {-view.x / 2 + 0.55f, top - 2.0f}, {0.8f, 0.8f},
                         [this] { onBtnClickPre(); }, Theme::tomato.withAlpha(0));
    imgNext = &addButton(*this, "next", "", {view.x / 2 - 0.55f, top - 2.0f}, {0.8f, 0.8f},
                         [this] { onBtnClickNext(); }, Theme::tomato.withAlpha(0));
    for (int i = 0; i < 3; ++i) {
        Panel& dot = addPanel(*this, "dot" + std::to_string(i), {-0.45f + 0.45f * float(i), top - 3.35f},
                              {0.24f, 0.24f}, Theme::tomato);
        dot.radius = 0.12f;
        dot.dropShadow = false;
        addPanel(*this, "dotBase" + std::to_string(i), {-0.45f + 0.45f * float(i), top - 3.35f}, {0.2f, 0.2f},
                 Theme::wood.withAlpha(110))
            .radius = 0.1f;
        dot.bringToFront();
        dots.push_back(&dot);
    }

    content = &make<Node>("content");
    content->setPosition({0, -0.4f});
    template_ = std::make_unique<MenuFoodItem>("tile");

    Panel& tally = addPanel(*this, "tally", {0, -view.y / 2 + 1.75f}, {2.6f, 0.7f}, Theme::cream);
    tally.radius = 0.35f;
    addImage(tally, "hat", "ui.hat", {-0.8f, 0.02f}, {0.55f, 0.55f});
    queueStars = &addLabel(tally, "queueStars", "00/6", {0.3f, 0}, 0.34f);
    queueStars->bold = true;
    countryName = &addLabel(*this, "countryName", "", {0, top - 0.45f}, 0.34f);
    countryName->bold = true;
    addButton(*this, "close", "Back", {-view.x / 2 + 0.85f, top - 0.45f}, {1.4f, 0.6f}, [this] { onBtnClickClose(); },
              Theme::inkSoft);
    addButton(*this, "start", "Continue", {0, -view.y / 2 + 0.6f}, {3.0f, 0.75f}, [this] { onBtnClickStart(); },
              Theme::leaf);
}

bool UICountryGroup::lastCountryCompleted(int idx) {
    if (!Config::ins || !PlayerData::data) return true;
    if (idx < 0 || idx >= int(Config::ins->countries.size())) return true;
    int dishes = int(Config::ins->countries[idx].foods.size());
    int upTo = std::min(dishes, 5);
    const auto& countries = PlayerData::data->countries;
    if (idx >= int(countries.size())) return upTo == 0;
    const auto& menus = countries[idx].menus;
    for (int d = 0; d < upTo; ++d) {
        if (d >= int(menus.size())) return false;
        for (int s : menus[d].stars)
            if (s == 0) return false;
    }
    return true;
}

void UICountryGroup::reset() {
    auto& data = *PlayerData::data;
    int c = PlayerData::mission->country;
    const auto& countries = Config::ins->countries;
    if (c < 0 || c >= int(countries.size()) || c >= int(data.countries.size())) {
        Log::error("UICountryGroup: no country " + std::to_string(c));
        return;
    }
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->setVisible(int(i) == c);

    for (MenuFoodItem* t : childs) {
        t->setName("gone");
        t->remove();
    }
    childs.clear();
    cfgCountry = &countries[c];
    imgbg->picture = cfgCountry->bg;
    imgPrev->picture = cfgCountry->btnPrev;
    imgNext->picture = cfgCountry->btnNext;
    countryName->text = cfgCountry->name;

    const auto& foods = cfgCountry->foods;
    auto& menus = data.countries[c].menus;
    int allThree = 0, unlocked = 0;
    bool prevCountryDone = c < 1 || lastCountryCompleted(c - 1);
    for (int d = 0; d < int(foods.size()) && d < int(menus.size()); ++d) {
        auto tile = template_->cloneAs<MenuFoodItem>();
        tile->setName("tile" + std::to_string(d));
        tile->show();
        tile->setScale(1.f);
        tile->setPosition({(d % 2 == 0 ? -1.0f : 1.0f) * 1.65f, 2.15f - float(d / 2) * 2.25f});
        MenuFoodItem& t = content->add(std::move(tile));

        auto& menu = menus[d];
        const auto& food = foods[d];
        bool passed = dishPassed(menu);
        int number = passed ? d + 1 : (food.gift >= 1 ? -1 : d + 1);
        std::string picture = cfgCountry->menuItemBgNormal;
        bool locked = false;
        if (c >= 1 && !prevCountryDone) {
            locked = true;
        } else if (d >= 1 && (!dishPassed(menus[d - 1]) || menus[d - 1].score <= 0)) {
            locked = true;
        }
        if (locked) {
            number = -1;
            picture = cfgCountry->menuItemBgLock;
        }
        bool hat = starSum(menu) == 3 * int(food.items.size());
        if (hat) ++allThree;
        t.reset(picture, number, hat);
        t.title->text = food.name;
        const auto& pics = Config::ins->foodItemsWithoutTrays;
        int pic = food.items.empty() ? -1 : food.items.back();
        t.dish->picture = pic >= 0 && pic < int(pics.size()) ? pics[pic] : std::string();
        t.dish->setVisible(!locked);
        menu.locked = locked;
        if (!locked) {
            ++unlocked;
            t.onTap = [d] {
                PlayerData::mission->menu = d;
                UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus);
            };
        }
        childs.push_back(&t);
    }

    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%d", allThree, int(foods.size()));
    queueStars->text = buf;
    plot(unlocked);
}

void UICountryGroup::plot(int unlockedLevelNum) {
    int c = PlayerData::mission->country;
    if (unlockedLevelNum < 6 || (c != 0 && c != 1)) return;
    int index = c == 0 ? 1 : 2;
    auto& plots = PlayerData::data->plot;
    if (index < int(plots.size()) && plots[index]) return;
    if (uiPlot) {
        uiPlot(index);
    } else {
        UIMgr::ins->pushUi(UIMgr::ins->uiPlot, true);
    }
}

void UICountryGroup::onBtnClickSwitchCountry(int idx) {
    PlayerData::mission->country = idx;
    reset();
    SoundMgr::ins->play(Config::ins->audios.btn, 1);
    const auto& guide = PlayerData::data->guide;
    if (idx == 0 && !guide.empty() && !guide[0]) UIMgr::ins->showGuide(UIMgr::COUNTRY2);
}

void UICountryGroup::onBtnClickStart() {
    PlayerData::mission->country = PlayerData::data->preSelCountry;
    PlayerData::mission->menu = PlayerData::data->preSelMenu;
    UIMgr::ins->switchMainUi(UIMgr::ins->uiCountryMenus);
}

void UICountryGroup::onBtnClickPre() {
    const auto& guide = PlayerData::data->guide;
    if (guide.size() > 3 && !guide[3]) UIMgr::ins->showGuide(-1);
    scrollScale->setDeltaMove(-1);
}

void UICountryGroup::onBtnClickNext() { scrollScale->setDeltaMove(1); }

void UICountryGroup::onBtnClickClose() { UIMgr::ins->switchMainUi(UIMgr::ins->uiMain); }

}  // namespace tarvo
