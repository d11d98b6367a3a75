// The country screen (tiles, locks, counts, story trigger, carousel) and the dish screen (rows,
// cook button, prop unlocks).

#include "KitchenFixture.h"
#include "cooking/ScrollScale.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "cooking/UICountryGroup.h"
#include "cooking/UICountryMenu.h"
#include "rewards/UIPropUnlock.h"

#include <cmath>

namespace tarvo::test {
namespace {

class CountryScreenTest : public KitchenTest {
protected:
    UICountryGroup& group() { return screen<UICountryGroup>(ui().uiCountryGroup); }
    void show(int country) {
        mission().country = country;
        ui().switchMainUi(ui().uiCountryGroup);
    }
    bool tileOpen(int d) { return bool(group().childs.at(d)->onTap); }
};

TEST_F(CountryScreenTest, LocksFollowPassedAndCookedDishes) {
    show(0);
    EXPECT_TRUE(tileOpen(0));
    for (int d = 1; d < 6; ++d) EXPECT_FALSE(tileOpen(d)) << d;
    EXPECT_FALSE(dish(0, 0).locked);
    EXPECT_TRUE(dish(0, 1).locked);
    EXPECT_EQ(label("uiCountryGroup/content/tile1/num"), "");

    passDish(0, 0, 2, 0);  // passed but never cooked
    show(0);
    EXPECT_FALSE(tileOpen(1));
    passDish(0, 0, 2, 40);
    show(0);
    EXPECT_TRUE(tileOpen(1));
    EXPECT_FALSE(dish(0, 1).locked);

    // Country 1 opens once the first five dishes of country 0 all have stars; cooking not needed.
    show(1);
    EXPECT_FALSE(tileOpen(0));
    for (int m = 0; m < 4; ++m) passDish(0, m, 1, 0);
    show(1);
    EXPECT_FALSE(tileOpen(0));
    passDish(0, 4, 1, 0);
    show(1);
    EXPECT_TRUE(tileOpen(0));
    EXPECT_FALSE(tileOpen(1));

    // A tap on an open tile shows that dish.
    ASSERT_EQ(script("tap uiCountryGroup/content/tile0"), "");
    EXPECT_EQ(base(), "uiCountryMenus");
    EXPECT_EQ(mission().menu, 0);
    EXPECT_EQ(mission().country, 1);
}

TEST_F(CountryScreenTest, NumbersHatsAndTheAllThreeCount) {
    tables().countries[0].foods[0].gift = 1;  // a gift dish shows no number until passed
    show(0);
    EXPECT_EQ(label("uiCountryGroup/tally/queueStars"), "00/6");
    EXPECT_EQ(label("uiCountryGroup/content/tile0/num"), "");
    EXPECT_FALSE(group().childs[0]->queueHead->visibleSelf());

    passDish(0, 0, 3, 10);
    show(0);
    EXPECT_EQ(label("uiCountryGroup/content/tile0/num"), "1");
    EXPECT_TRUE(group().childs[0]->queueHead->visibleSelf());
    EXPECT_EQ(label("uiCountryGroup/content/tile1/num"), "2");
    EXPECT_EQ(label("uiCountryGroup/tally/queueStars"), "01/6");
}

TEST_F(CountryScreenTest, StoryOpensWithSixOpenDishes) {
    std::vector<int> opened;
    group().uiPlot = [&](int i) { opened.push_back(i); };
    for (int m = 0; m < 4; ++m) passDish(0, m, 1, 10);
    show(0);
    EXPECT_TRUE(opened.empty());  // five dishes open
    passDish(0, 4, 1, 10);
    show(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], 1);
    data().plot[1] = true;
    show(0);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CountryScreenTest, CarouselSnapsStepsAndWraps) {
    show(0);
    ScrollScale& s = *group().scrollScale;
    game->runFrames(2);
    ASSERT_FALSE(s.needAdjest);
    struct Case {
        float release;
        int target, country;
    };
    for (const Case& k : {Case{0.45f, 0, 0}, Case{0.55f, 1, 2}, Case{-0.55f, -1, 1}, Case{2.5f, 2, 1}}) {
        s.distance = k.release;
        s.targetDis = ScrollScale::nearestInt(k.release);
        s.needAdjest = true;
        for (int f = 0; f < 120 && s.needAdjest; ++f) s.step(1.0 / 60, false, false, {0, -6}, 73.8f);
        EXPECT_EQ(s.targetDis, k.target) << k.release;
        EXPECT_EQ(mission().country, k.country) << k.release;
    }

    s.distance = 0;
    s.targetDis = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(script("tap uiCountryGroup/next\nwait 1"), "");
    }
    EXPECT_EQ(s.targetDis, -3);
    EXPECT_EQ(mission().country, 0);
    ASSERT_EQ(script("tap uiCountryGroup/next\nwait 1"), "");
    EXPECT_EQ(mission().country, 1);

    // A drag that starts below the carousel does not move it; one inside does.
    float before = s.distance;
    ASSERT_EQ(script("press 0 -3\nmove 2 -3\nrelease\nwait 1"), "");
    EXPECT_EQ(s.distance, before);
    Vec2 c = s.toWorld({0, 0});
    ASSERT_EQ(script("press 0 " + std::to_string(c.y) + "\nmove 1.5 " + std::to_string(c.y) + "\nrelease\nwait 1"),
              "");
    EXPECT_NE(s.distance, before);

    // A card at offset 2.5 lies halfway between slots 2 and 3.
    s.distance = 2.5f;
    s.updateShow();
    EXPECT_NEAR(s.objs[0]->position().x, (s.posScales[2].pos.x + s.posScales[3].pos.x) / 2 * ScrollScale::kUnit, 1e-4);
    EXPECT_NEAR(s.objs[0]->scale().x, 0.9f, 1e-4);
}

TEST_F(CountryScreenTest, TheArrowsBringInTheNeighbourOnTheirSide) {
    show(0);
    game->runFrames(2);
    ScrollScale& s = *group().scrollScale;
    // The card nearest the front on the given side (x below or above the front card's).
    auto beside = [&](float side) {
        Node* best = nullptr;
        for (Node* o : s.objs)
            if (o->position().x * side > 0.01f && (!best || std::fabs(o->position().x) < std::fabs(best->position().x)))
                best = o;
        return best;
    };
    auto front = [&] {
        for (Node* o : s.objs)
            if (std::fabs(o->scale().x - 1.f) < 1e-4f) return o;
        return static_cast<Node*>(nullptr);
    };
    std::vector<int> dots;
    for (const char* arrow : {"next", "next", "prev", "prev", "prev"}) {
        Node* comes = beside(std::string(arrow) == "next" ? 1.f : -1.f);
        ASSERT_EQ(script(std::string("tap uiCountryGroup/") + arrow + "\nwait 1"), "");
        EXPECT_EQ(front(), comes) << arrow;
        dots.push_back(mission().country);
    }
    EXPECT_EQ(dots, (std::vector<int>{1, 2, 1, 0, 2}));  // ▶ runs through the countries in order
}

TEST(Carousel, TheCardInFrontIsTheCuisineChosenForAnyNumberOfCuisines) {
    // With other than three cuisines the cards must still fill the slots, and the card that
    // stands in front (scale 1) must show the cuisine the carousel reports.
    Engine engine{std::make_unique<HeadlessBackend>()};
    for (int kinds : {1, 2, 3, 4, 5, 7}) {
        ScrollScale s({7.3f, 2.3f}, engine);
        s.kinds = kinds;
        const int cards = ScrollScale::cardsFor(kinds);
        EXPECT_EQ(cards % kinds, 0) << kinds;
        EXPECT_GE(cards, 6) << kinds;
        for (int i = 0; i < cards; ++i) s.objs.push_back(&s.make<Node>("card" + std::to_string(i)));
        for (int target : {0, 1, 2, 5, -1, -4, 9, 13}) {
            s.distance = float(target);
            s.updateShow();
            int front = -1;
            for (int i = 0; i < cards; ++i)
                if (std::fabs(s.objs[size_t(i)]->scale().x - 1.f) < 1e-4f) front = i;
            ASSERT_GE(front, 0) << kinds << " cuisines at " << target;
            EXPECT_EQ(front % kinds, s.frontItem(target)) << kinds << " cuisines at " << target;
        }
    }
}

class DishScreenTest : public KitchenTest {
protected:
    UICountryMenu& menu() { return screen<UICountryMenu>(ui().uiCountryMenus); }
    void show(int c, int m) {
        mission().country = c;
        mission().menu = m;
        ui().switchMainUi(ui().uiCountryMenus);
        game->runFrames(1);
    }
};

TEST_F(DishScreenTest, RowsShowStarsAndFreshness) {
    dish(0, 1).stars = {3, 1, 0, 2};
    dish(0, 1).fresh = {90, 40, 0, 55};
    show(0, 1);
    ASSERT_EQ(menu().childs.size(), 4u);
    EXPECT_EQ(label("uiCountryMenus/textStars"), "6/12");
    EXPECT_EQ(label("uiCountryMenus/textName"), ctx().config.countries[0].foods[1].name);
    EXPECT_EQ(label("uiCountryMenus/content/row1/card/freshness"), "Freshness 40");
    auto& row = *menu().childs[1];
    EXPECT_TRUE(row.stars[0]->visibleSelf());
    EXPECT_FALSE(row.stars[1]->visibleSelf());
    EXPECT_FLOAT_EQ(row.progress->value(), 0.4f);
    EXPECT_TRUE(ui().uiLevel->visibleSelf());
    EXPECT_TRUE(ui().uiBackpackIcon->visibleSelf());

    // A tap on a row starts that item through the attempt notice.
    ASSERT_EQ(script("tap uiCountryMenus/content/row2"), "");
    EXPECT_EQ(top(), "uiNotice");
    EXPECT_EQ(mission().menuItem, 2);
    EXPECT_EQ(mission().level, ctx().config.countries[0].foods[1].startLevel + 2);
    // "Play" starts the first item without a star.
    ui().popUi();
    ASSERT_EQ(script("tap uiCountryMenus/start"), "");
    EXPECT_EQ(mission().menuItem, 2);
}

TEST_F(DishScreenTest, CookButtonNeedsStarsAndFreshness) {
    struct Case {
        int stars, fresh;
        bool enabled;
    };
    for (const Case& k : {Case{0, 80, false}, Case{2, 49, false}, Case{2, 50, true}, Case{3, 100, true}}) {
        passDish(0, 0, k.stars, 0, k.fresh);
        show(0, 0);
        EXPECT_EQ(menu().btnCooking->enabled(), k.enabled) << k.stars << " " << k.fresh;
    }
    dish(0, 0).stars[1] = 0;  // one item without a star
    show(0, 0);
    EXPECT_FALSE(menu().btnCooking->enabled());
}

TEST_F(DishScreenTest, FifthDishUnlocksTheCountrysPropOnce) {
    auto& props = data().props;
    ASSERT_FALSE(props[PlayerData::kIce].unlock);
    show(0, 3);
    EXPECT_FALSE(props[PlayerData::kIce].unlock);
    EXPECT_EQ(top(), "");

    show(0, 4);
    EXPECT_TRUE(props[PlayerData::kIce].unlock);
    EXPECT_EQ(top(), "uiPropUnlock");
    auto& pop = screen<UIPropUnlock>(ui().uiPropUnlock);
    EXPECT_EQ(pop.prop->picture, ctx().config.propItems[PlayerData::kIce].sprite);
    std::string expected;
    for (const auto& l : ctx().config.propItems[PlayerData::kIce].desc) expected += l + "\n";
    EXPECT_EQ(pop.desc->text, expected);
    ASSERT_EQ(script("tap uiPropUnlock/card/close"), "");
    show(0, 5);
    EXPECT_EQ(top(), "");

    show(1, 4);
    EXPECT_TRUE(props[PlayerData::kWater].unlock);
    ui().popUi();
    data().active = true;  // no unlocks in the campaign
    show(2, 4);
    EXPECT_FALSE(props[PlayerData::kSugar].unlock);
    data().active = false;
    show(2, 4);
    EXPECT_TRUE(props[PlayerData::kSugar].unlock);
}

// The tutorial played in another order: the backpack step left out. Every later hint still comes,
// and the skipped step's hints do not come back on each visit.
TEST_F(CountryScreenTest, SkippingTheBackpackStepStillReachesTheLaterHints) {
    auto shown = [this] {
        std::vector<int> out;
        for (size_t i = 0; i < ui().guide.size(); ++i)
            if (ui().guide[i]->active()) out.push_back(int(i));
        return out;
    };
    using V = std::vector<int>;
    // After a pass, on to the next level from whichever pass screen shows.
    auto passed = [this](const char* then) {
        const std::string pass = top();
        EXPECT_TRUE(pass == "uiPass" || pass == "uiPassExcellent") << pass;
        return script("tap " + pass + "/card/" + then + "\nframes 30");
    };
    ui().switchMainUi(ui().uiCountryGroup);
    ASSERT_EQ(script("frames 30\ntap uiCountryGroup/content/tile0\nframes 30"), "");
    EXPECT_EQ(shown(), V{UIMgr::MENU2});
    ASSERT_EQ(script("tap uiCountryMenus/content/row0\nframes 5"), "");
    EXPECT_EQ(shown(), V{UIMgr::NOTICE});
    ASSERT_EQ(script("tap uiNotice/card/play\nwait 4"), "");
    EXPECT_EQ(shown(), V{UIMgr::GAME});
    ASSERT_EQ(script("drag 0 3 0\nwait 5"), "");
    EXPECT_EQ(shown(), V{UIMgr::GAME1});
    ASSERT_EQ(passed("menu"), "");
    EXPECT_EQ(shown(), V{UIMgr::MENU4});  // the backpack step is next
    ASSERT_EQ(script("tap uiCountryMenus/close\nframes 30"), "");
    EXPECT_EQ(shown(), V{}) << "the backpack hint stays with the dish screen";
    ASSERT_EQ(script("tap uiCountryGroup/content/tile0\nframes 30"), "");
    EXPECT_EQ(shown(), V{UIMgr::MENU4});
    // Left out: the next ingredient is played instead.
    ASSERT_EQ(script("tap uiCountryMenus/content/row1\ntap uiNotice/card/play\nwait 4"), "");
    EXPECT_EQ(shown(), V{});
    ASSERT_EQ(script("drag 2 0 -1\ndrag 0 4 0\nwait 16"), "");
    EXPECT_EQ(shown(), V{}) << "no call back to the menu on this pass";
    ASSERT_EQ(passed("continue"), "");
    ASSERT_EQ(script("tap uiNotice/card/play\nwait 4\ndrag 0 1 0\ndrag 2 0 3\ndrag 0 3 0\nwait 16"), "");
    ASSERT_EQ(passed("menu"), "");
    if (base() != "uiCountryMenus") {
        ASSERT_EQ(script("tap uiCountryGroup/content/tile0\nframes 30"), "");
    }
    EXPECT_EQ(shown(), V{UIMgr::MENU3});  // every ingredient ready: cook
    ASSERT_EQ(script("tap uiCountryMenus/cook\nframes 5"), "");
    EXPECT_EQ(shown(), V{UIMgr::COOK1});
}

}  // namespace
}  // namespace tarvo::test
