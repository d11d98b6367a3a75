/*
 * Shows the countries in a carousel and the dishes of the chosen one as tiles. The constructor
 * builds the fixed parts, and reset fills in whatever depends on the mission's country, rebuilding
 * the tiles each time. onBtnClickSwitchCountry stores the new country and calls reset, whereas the
 * arrows only move the carousel, which holds this screen as its group. While building the tiles
 * reset also writes each dish's lock back to the progress, and it ends in plot, which may open the
 * story. The choice of country and dish lives in PlayerData::mission, so handlers update it
 * through the progress before they redraw or leave.
 */
#include "cooking/UICountryGroup.h"

#include "flow/GameContext.h"
#include "cooking/ScrollScale.h"
#include "platform/Log.h"
#include "play/HrdUtil.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "platform/SoundMgr.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <cstdio>

namespace tarvo {

namespace {
constexpr Vec2 kTileSize{3.1f, 2.05f};
// The carousel of cuisines across the top, its arrows at the view's sides and a dot per cuisine.
constexpr float kCarouselHeight = 2.3f;
constexpr float kCarouselInset = 2.0f;  // the carousel's centre below the view's top
constexpr Vec2 kPlateSize{2.3f, 1.9f};
constexpr float kPlateRadius = 0.35f;
constexpr float kPlateIcon = 1.1f;
constexpr float kPlateIconY = 0.22f;
constexpr float kPlateNameY = -0.62f;
constexpr Vec2 kArrowSize{0.8f, 0.8f};
constexpr float kArrowInset = 0.55f;
constexpr float kDotsInset = 3.35f;
constexpr float kDotPitch = 0.45f;
constexpr float kDotSize = 0.24f;
// Slightly smaller than the lit dot, so the dot of the current country covers its base completely.
constexpr float kDotBaseSize = 0.2f;
// The country's name and the back button on the top line.
constexpr float kHeadInset = 0.45f;
constexpr float kHeadFont = 0.34f;
constexpr Vec2 kBackSize{1.4f, 0.6f};
constexpr Vec2 kBackMargin{0.15f, 0.15f};
// The dish tiles two by two, the tally of dishes with every star, and Continue at the bottom.
constexpr float kContentY = -0.4f;
constexpr Grid kTiles{2, {3.3f, 2.25f}, {0, 2.15f}};
constexpr float kTallyLift = 1.75f;
constexpr Vec2 kTallySize{2.6f, 0.7f};
constexpr Vec2 kTallyHat{-0.8f, 0.02f};
constexpr float kTallyHatSize = 0.55f;
constexpr float kTallyTextX = 0.3f;
constexpr float kStartLift = 0.6f;
constexpr Vec2 kStartSize{3.0f, 0.75f};

// Adds up the stars of all ingredients of a dish; a dish with no entries gives 0.
int starSum(const PlayerData::Menu& m) {
    int t = 0;
    for (int s : m.stars) t += s;
    return t;
}
}  // namespace

MenuFoodItem::MenuFoodItem(std::string name) : Cloneable(std::move(name)) {
    // A dish tile: the dish in the middle, its number on a badge at the top left, the chef's hat
    // (every star earned) tilted at the top right, the name along the bottom.
    constexpr float kDishSize = 0.95f;
    constexpr float kDishY = -0.05f;
    constexpr float kHatSize = 0.7f;
    constexpr Vec2 kHat{1.1f, 0.55f};
    constexpr float kHatTilt = -14;
    constexpr float kBadgeSize = 0.56f;
    constexpr Vec2 kBadge{-1.22f, 0.5f};
    constexpr float kNumberFont = 0.32f;
    constexpr float kNameFont = 0.24f;
    constexpr float kNameY = -0.8f;
    setSize(kTileSize);
    // The child names given here are the ones the copy constructor and reset look up, so a rename
    // has to be made in both places.
    bg = &make<Image>("bg", "", kTileSize);
    dish = &make<Image>("dish", "", Vec2{kDishSize, kDishSize});
    dish->setPosition({0, kDishY});
    queueHead = &make<Image>("queueHead", "ui.hat", Vec2{kHatSize, kHatSize});
    queueHead->setPosition(kHat);
    queueHead->setRotation(kHatTilt);
    Panel& badge = make<Panel>("badge", Vec2{kBadgeSize, kBadgeSize}, Theme::butter, kBadgeSize / 2);
    badge.setPosition(kBadge);
    badge.border = Theme::woodDark;
    num = &make<Label>("num", "", kNumberFont, Theme::woodDark);
    num->bold = true;
    num->setPosition(kBadge);
    title = &make<Label>("title", "", kNameFont, Theme::ink);
    title->setPosition({0, kNameY});
}

// The pointers are looked up among the copy's own children, since taking those of `o` would make a
// cloned tile edit the template. A copy starts without a tap handler, and reset of the country
// screen sets one for open dishes only.
MenuFoodItem::MenuFoodItem(const MenuFoodItem& o) : Cloneable(o) {
    bg = findAs<Image>("bg");
    dish = findAs<Image>("dish");
    queueHead = findAs<Image>("queueHead");
    num = findAs<Label>("num");
    title = findAs<Label>("title");
    onTap = nullptr;
}

// A negative number means no number: the text is emptied and the badge hidden. Both are needed
// because the number is a separate node lying over the badge.
void MenuFoodItem::reset(const std::string& bgPicture, int number, bool showHat) {
    bg->picture = bgPicture;
    num->text = number < 0 ? std::string() : std::to_string(number);
    if (Node* badge = find("badge")) badge->setVisible(number >= 0);
    queueHead->setVisible(showHat);
}

UICountryGroup::UICountryGroup(GameContext& ctx) : Screen("uiCountryGroup", Kind::Base), ctx_(ctx) {
    Vec2 view = viewSize();
    Rect viewBox = boxOf(view);
    imgbg = &addImage(*this, "bg", "", {0, 0}, view);
    float top = view.y / 2;
    const int countries = int(ctx_.config.countries.size());

    scrollScale = &make<ScrollScale>(Vec2{view.x, kCarouselHeight}, ctx_.engine);
    scrollScale->setPosition({0, top - kCarouselInset});
    scrollScale->group = this;
    scrollScale->kinds = countries;
    // The carousel can ask for more cards than there are countries, and the modulo then repeats
    // them in order: with 3 countries, card 4 shows country 1.
    for (int i = 0; i < ScrollScale::cardsFor(countries); ++i) {
        Node& card = scrollScale->make<Node>("card" + std::to_string(i));
        const CfgCountry& country = ctx_.config.countries[size_t(i % countries)];
        Panel& p = card.make<Panel>("plate", kPlateSize, Theme::cream, kPlateRadius);
        p.border = Theme::wood;
        Image& img = p.make<Image>("icon", country.icon, Vec2{kPlateIcon, kPlateIcon});
        img.setPosition({0, kPlateIconY});
        Label& l = p.make<Label>("name", country.name, TextSize::label, Theme::ink);
        l.bold = true;
        l.setPosition({0, kPlateNameY});
        scrollScale->objs.push_back(&card);
    }
    // Called once the cards, their count of kinds and the position are set, so the first layout
    // has all it works from.
    scrollScale->updateShow();

    const float arrowsY = top - kCarouselInset;
    imgPrev = &addButton(*this, "prev", "", {anchor(viewBox, Anchor::Left).x + kArrowInset, arrowsY}, kArrowSize,
                         ButtonStyle::Tab, [this] { onBtnClickPre(); });
    imgNext = &addButton(*this, "next", "", {anchor(viewBox, Anchor::Right).x - kArrowInset, arrowsY}, kArrowSize,
                         ButtonStyle::Tab, [this] { onBtnClickNext(); });
    for (int i = 0; i < countries; ++i) {
        Vec2 at = rowAt(i, countries, kDotPitch, {0, top - kDotsInset});
        Panel& dot = addPanel(*this, "dot" + std::to_string(i), at, {kDotSize, kDotSize}, Theme::tomato);
        dot.radius = kDotSize / 2;
        dot.dropShadow = false;
        addPanel(*this, "dotBase" + std::to_string(i), at, {kDotBaseSize, kDotBaseSize}, Theme::wood.withAlpha(110))
            .radius = kDotBaseSize / 2;
        // The base is added after the dot and would cover it, so the dot is raised again. Bases
        // stay visible for all countries, while reset shows only the current country's dot.
        dot.bringToFront();
        dots.push_back(&dot);
    }

    content = &make<Node>("content");
    content->setPosition({0, kContentY});
    template_ = std::make_unique<MenuFoodItem>("tile");

    Panel& tally = addPanel(*this, "tally", anchor(viewBox, Anchor::Bottom, {0, kTallyLift}), kTallySize, Theme::cream);
    tally.radius = kTallySize.y / 2;
    addImage(tally, "hat", "ui.hat", kTallyHat, {kTallyHatSize, kTallyHatSize});
    // A placeholder total from the first country, guarded for an empty table; reset writes the
    // real tally.
    const int firstDishes = countries > 0 ? int(ctx_.config.countries[0].foods.size()) : 0;
    queueStars = &addLabel(tally, "queueStars", "00/" + std::to_string(firstDishes), {kTallyTextX, 0}, kHeadFont);
    queueStars->bold = true;
    countryName = &addLabel(*this, "countryName", "", {0, top - kHeadInset}, kHeadFont);
    countryName->bold = true;
    addButton(*this, "close", "Back", inside(viewBox, Anchor::TopLeft, kBackSize, kBackMargin), kBackSize,
              ButtonStyle::Close, [this] { onBtnClickClose(); });
    addButton(*this, "start", "Continue", anchor(viewBox, Anchor::Bottom, {0, kStartLift}), kStartSize,
              ButtonStyle::Primary, [this] { onBtnClickStart(); });
}

// Answers for the country `idx` itself, with no shift to the one before it.
bool UICountryGroup::lastCountryCompleted(int idx) const {
    return ctx_.progress.countryCompleted(idx);
}

// Must run after every change of the mission's country, since it reads the country from there and
// takes no argument.
void UICountryGroup::reset() {
    auto& data = *PlayerData::data;
    int c = PlayerData::mission->country;
    const auto& countries = ctx_.config.countries;
    // The index is used on both the configured and the saved countries, so it has to fit both.
    // Otherwise the screen is left as it was.
    if (c < 0 || c >= int(countries.size()) || c >= int(data.countries.size())) {
        Log::error("UICountryGroup: no country " + std::to_string(c));
        return;
    }
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->setVisible(int(i) == c);

    for (MenuFoodItem* t : childs) {
        // Renamed so that a lookup of "tile0" finds the new tile and not one on its way out.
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
    // Stops at the shorter list, so a dish without saved data gets no tile and is not counted as
    // unlocked.
    for (int d = 0; d < int(foods.size()) && d < int(menus.size()); ++d) {
        auto tile = template_->cloneAs<MenuFoodItem>();
        tile->setName("tile" + std::to_string(d));
        tile->show();
        tile->setScale(1.f);
        tile->setPosition(kTiles.at(d));
        MenuFoodItem& t = content->add(std::move(tile));

        const auto& menu = menus[d];
        const auto& food = foods[d];
        bool passed = Progress::dishPassed(menu);
        // An unpassed gift dish shows no number. The dish at index 2 shows 3 once passed, or from
        // the start if it has no gift. A locked dish loses its number below in either case.
        int number = passed ? d + 1 : (food.gift >= 1 ? -1 : d + 1);
        std::string picture = cfgCountry->menuItemBgNormal;
        bool locked = !ctx_.progress.dishOpenOnCountryScreen(c, d);
        if (locked) {
            number = -1;
            picture = cfgCountry->menuItemBgLock;
        }
        // The hat needs three stars for every ingredient, so a dish of four items needs a sum of
        // 12.
        bool hat = starSum(menu) == 3 * int(food.items.size());
        if (hat) ++allThree;
        t.reset(picture, number, hat);
        t.title->text = food.name;
        const auto& pics = ctx_.config.foodItemsWithoutTrays;
        // The last ingredient in the list supplies the picture of the dish. An empty list or an
        // index outside the table leaves the picture empty.
        int pic = food.items.empty() ? -1 : food.items.back();
        t.dish->picture = pic >= 0 && pic < int(pics.size()) ? pics[pic] : std::string();
        t.dish->setVisible(!locked);
        // Stored on every rebuild, so the saved lock agrees with the tile just drawn.
        ctx_.progress.setDishLocked(c, d, locked);
        if (!locked) {
            ++unlocked;
            // `d` is captured by value because the tap comes long after the loop has ended. Locked
            // tiles keep the empty handler they were cloned with.
            t.onTap = [this, d] {
                ctx_.progress.chooseDish(d);
                ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
            };
        }
        childs.push_back(&t);
    }

    char buf[32];
    // The tally is padded to two digits, so 3 of 8 reads "03/8". Two ints and the slash take at
    // most 24 characters with the terminator, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%02d/%d", allThree, int(foods.size()));
    queueStars->text = buf;
    // Comes last because it may open the story over this screen, which by then is fully drawn.
    plot(unlocked);
}

void UICountryGroup::plot(int unlockedLevelNum) {
    int c = PlayerData::mission->country;
    // The story opens when every dish of the first or the second cuisine is open.
    const CfgCountry* country = ctx_.config.country(c);
    const int dishes = country ? int(country->foods.size()) : 0;
    // The test for zero dishes matters because 0 unlocked of 0 would otherwise pass as complete.
    // With 8 dishes, 7 open ones still return here.
    if (dishes == 0 || unlockedLevelNum < dishes || (c != 0 && c != 1)) return;
    // Country 0 goes with story entry 1 and country 1 with entry 2.
    int index = c == 0 ? 1 : 2;
    auto& plots = PlayerData::data->plot;
    // Only an entry that exists and is set stops the story; a missing one counts as not yet seen.
    if (index < int(plots.size()) && plots[index]) return;
    // A handler set in uiPlot takes over and receives the index; without one the story screen is
    // pushed, and the index is not passed on.
    if (uiPlot) {
        uiPlot(index);
    } else {
        ctx_.ui.pushUi(ctx_.ui.uiPlot, true);
    }
}

void UICountryGroup::onBtnClickSwitchCountry(int idx) {
    // Has to precede reset, which reads the country back from the mission.
    ctx_.progress.chooseCountry(idx);
    reset();
    ctx_.sound.playClick();
    const auto& guide = PlayerData::data->guide;
    if (idx == 0 && !guide.empty() && !guide[0]) ctx_.ui.showGuide(UIMgr::COUNTRY2);
}

void UICountryGroup::onBtnClickStart() {
    // The dish is settled before the switch, so the menus screen opens with a choice already made.
    ctx_.progress.chooseSelectedDish();
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
}

void UICountryGroup::onBtnClickPre() {
    const auto& guide = PlayerData::data->guide;
    if (guide.size() > 3 && !guide[3]) ctx_.ui.showGuide(-1);
    // Slides the cards one place right to bring in the left-hand neighbour. The mission's country
    // is not touched here; onBtnClickSwitchCountry does that.
    scrollScale->setDeltaMove(1);
}

// The cards run left to right in the countries' order and a step of +1 slides them all one
// place right: ▶ brings in the right-hand neighbour by sliding them left.
void UICountryGroup::onBtnClickNext() { scrollScale->setDeltaMove(-1); }

void UICountryGroup::onBtnClickClose() { ctx_.ui.switchMainUi(ctx_.ui.uiMain); }

}  // namespace tarvo
