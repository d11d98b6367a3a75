// Props and debuffs: placement rules, taking buffs, firing debuffs, and the four power-ups.
#include "PlayFixture.h"
#include "play/PlayArt.h"

#include <cstdlib>
#include <set>

namespace tarvo::test {
namespace {

// Checks which props a level reset lays on the board, what tapping a buff or covering a debuff
// does, and the effect and cost of the four power-ups. Most tests clear the random props first, so
// that only what they place or call by hand can act. An effect is started through the controller's
// props() or by a scripted drag, then simulated time is stepped to just before and just after it
// is due. Results are read from the run's steps and step cost, the time bar, the live props and
// the stock.
class PropsTest : public PlayTest {
protected:
    // Gives a reference into the saved data, so tests set the stock as well as read it. The items
    // are 0 sugar, 1 salt, 2 water and 3 ice.
    int& stock(int item) { return data().props[size_t(item)].number; }
};

// Every buff is unlocked so that both sorts can be drawn. A used cell may not come back at any
// later reset, while a kind may, but not twice within one reset.
TEST_F(PropsTest, PlacementNeverRepeatsAKindOrACellAndStopsWhenCellsRunOut) {
    startLevel(0, 0, 0, true);
    for (auto& p : data().props) p.unlock = true;
    // A copy that starts with the cells taken when the level started; from here it grows only by
    // the inserts below.
    std::set<std::pair<int, int>> cells(stage().propPosition);
    size_t placed = stage().liveProps().size();
    for (int reset = 0; reset < 60; ++reset) {
        ctl().resetInitLayout();
        auto live = stage().liveProps();
        std::set<std::string> kinds;
        for (Prop* p : live) {
            auto cell = std::make_pair(int(p->position().x), int(p->position().y));
            EXPECT_TRUE(cells.insert(cell).second) << "cell used twice";
            // Type and item together make a kind: True1 and False1 differ, so a buff and a debuff
            // with the same item number may lie on one board.
            EXPECT_TRUE(kinds.insert(std::string(p->type ? "True" : "False") + std::to_string(p->item)).second);
        }
        EXPECT_EQ(stage().propItems, kinds);
        placed += live.size();
        game->runFrames(1);
    }
    EXPECT_EQ(placed, 36u);  // every cell once, then no more
    EXPECT_EQ(stage().propPosition.size(), 36u);
}

// The buffs are locked after the level has started, so only props laid by the resets are checked
// and counted.
TEST_F(PropsTest, LockedBuffsAreNeverPlaced) {
    startLevel(0, 0, 0, true);
    for (int i = 0; i < 4; ++i) data().props[size_t(i)].unlock = false;
    size_t placed = 0;
    for (int reset = 0; reset < 15; ++reset) {
        ctl().resetInitLayout();
        for (Prop* p : stage().liveProps()) EXPECT_FALSE(p->type);
        placed += stage().liveProps().size();
        game->runFrames(1);
    }
    EXPECT_GT(placed, 0u);  // the debuffs are still placed
}

TEST_F(PropsTest, TappingABuffPropAddsToTheStock) {
    startLevel(0, 0, 0);
    stage().placeProp(true, 2, 5, 5);
    int saves = data().saveNum;
    Vec2 at = stage().boardToWorld({5.5f, 5.5f});
    game->engine().input().pointerDown(at);
    game->engine().input().pointerUp(at);
    game->runFrames(3);
    EXPECT_EQ(stock(2), 1);
    EXPECT_EQ(data().saveNum, saves + 1);
    EXPECT_TRUE(stage().liveProps().empty());
}

// The block covers two cells of row 0. It goes from column 0 to 1 and then to 4, covering 4 and 5:
// the chili at 1 was covered already and the pepper at 3 is only crossed. Moving back by 3 puts it
// on 1 and 2, where the chili is newly covered and fires.
TEST_F(PropsTest, ADebuffFiresOnlyWhereTheMovedBlockNewlyStands) {
    startLevel(0, 0, 0);
    useBoard(BlockLogic::Layout({B(BT::H2, 0, 0, 4, 5)}, 6, 6));
    stage().placeProp(false, 1, 1, 0);  // chili: covered before and after the first move
    stage().placeProp(false, 0, 3, 0);  // pepper: only passed over
    stage().placeProp(true, 3, 5, 0);   // a buff under a block never fires
    ASSERT_EQ("", script("drag 0 1 0\nwait 0.3\ndrag 0 3 0\nwait 0.3"));
    ASSERT_EQ(stage().blockCells()[0], std::make_pair(4, 0));
    EXPECT_EQ(ctl().run().stepCost(), 1);
    EXPECT_EQ(stage().isnotnagative(), 1);
    EXPECT_EQ(stage().liveProps().size(), 3u);
    // Back over the chili's cell, which the piece did not cover at this press.
    ASSERT_EQ("", script("drag 0 -3 0\nwait 0.3"));
    EXPECT_EQ(ctl().run().stepCost(), 2);
    EXPECT_TRUE(ctl().run().hasDebuff());
    EXPECT_TRUE(ctl().chiliMarker->visibleSelf());
    EXPECT_EQ(stage().liveProps().size(), 2u);
}

// Each chili adds one to the price of a cell, 1 + 1 + 1 = 3, so a drag of one cell costs 3 steps.
// The hint adds a single step, 3 to 4, and undoing it takes that one back.
TEST_F(PropsTest, TwoChilisMakeEveryCellCostThree) {
    startLevel(0, 0, 0);
    ctl().props().chili({0, 0});
    ctl().props().chili({0, 0});
    EXPECT_EQ(ctl().run().stepCost(), 3);
    ASSERT_EQ("", script("drag 0 1 0\nwait 0.3"));
    EXPECT_EQ(run().steps(), 3);
    // Hints and undo are not affected.
    ctl().autoFinish();
    EXPECT_EQ(run().steps(), 4);
    stage().moveBack();
    EXPECT_EQ(run().steps(), 3);
}

// Sugar does one or the other: without a debuff 7 steps become 5, while with pepper and chili
// active both are cleared and the 7 stay. The debuffs go between 3.1 and 3.3 seconds after the
// call, not at once.
TEST_F(PropsTest, SugarTakesBackTwoStepsOrClearsTheDebuffs) {
    startLevel(0, 0, 0);
    stock(0) = 3;
    for (auto [before, after] : {std::pair{2, 0}, {7, 5}}) {
        run().restoreSteps(before);
        ctl().props().sugar();
        game->runSeconds(3.3);
        EXPECT_EQ(run().steps(), after);
    }
    ctl().props().pepper({0, 0});
    ctl().props().chili({0, 0});
    run().restoreSteps(7);
    ctl().props().sugar();
    game->runSeconds(3.1);
    EXPECT_EQ(ctl().isnotnagative(), -1);
    game->runSeconds(0.2);
    EXPECT_EQ(run().steps(), 7);
    EXPECT_EQ(ctl().isnotnagative(), 1);
    EXPECT_EQ(ctl().run().stepCost(), 1);
    EXPECT_FALSE(ctl().run().hasDebuff());
    EXPECT_EQ(stock(0), 0);
}

TEST_F(PropsTest, PepperShowsTheCountrysStageForItsTwoAndAHalfSeconds) {
    startLevel(2, 0, 0);
    ctl().props().pepper({0, 0});
    auto* ani = dynamic_cast<PlayAni*>(ctl().gameContent->find("pepper"));
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->stage(), "play.board.france");
    game->runSeconds(2.4);
    EXPECT_NE(ctl().gameContent->find("pepper"), nullptr);
    game->runSeconds(0.2);
    EXPECT_EQ(ctl().gameContent->find("pepper"), nullptr);
}

TEST_F(PropsTest, BlockNumbersReadUprightOnTheTurnedBoardAndWhileItTurns) {
    // Records the turn of every number drawn.
    struct Numbers final : Canvas {
        std::vector<float> turns;
        void fillPolygon(const std::vector<Vec2>&, Color) override {}
        void fillRectGradient(Rect, Color, Color) override {}
        // Keeps only strings of a single digit from 1 to 9, so a label such as 1/3 is passed over.
        void text(std::string_view s, Vec2, float, Color, Align, bool) override {
            if (s.size() == 1 && s[0] >= '1' && s[0] <= '9') turns.push_back(transform().degrees());
        }
        float textWidth(std::string_view s, float size, bool) override { return 0.5f * size * float(s.size()); }
        void emoji(std::string_view, Vec2, float) override {}
        void clear(Color) override {}
    };
    startLevel(2, 0, 0);
    ASSERT_EQ("", script("key 1"));  // the keys are in use: every block wears its number
    ctl().props().pepper({0, 0});
    // The waits add up: the draws fall 0, 2.75, 2.85, 3.05 and 3.55 seconds after the pepper.
    for (double wait : {0.0, 2.75, 0.1, 0.2, 0.5}) {  // before, turning, turned
        game->runSeconds(wait);
        Numbers c;
        game->engine().draw(c);
        ASSERT_FALSE(c.turns.empty()) << wait;
        for (float t : c.turns) EXPECT_NEAR(t, 0.f, 0.01f) << "after " << wait << " s";
    }
    if (const char* dir = std::getenv("TARVO_SHOTS")) {  // the turned board's picture, for the docs
        std::string err;
        game->engine().screenshot(std::string(dir) + "/turned-board.png", err);
    }
    // Proves that the board did turn, so the angles near 0 above were not those of an unturned
    // board.
    EXPECT_EQ(ctl().isnotnagative(), -1);
}

TEST_F(PropsTest, WaterRefillsATenthOfTheBar) {
    startLevel(0, 0, 0);
    stock(2) = 2;
    for (auto [before, after] : {std::pair{0.85f, 0.95f}, {0.9f, 1.0f}}) {
        ctl().pauseTiming();
        ctl().progress->setValue(before);
        ctl().props().water();
        game->runSeconds(1.3);
        EXPECT_FLOAT_EQ(ctl().progress->value(), before);
        game->runSeconds(0.2);
        EXPECT_NEAR(ctl().progress->value(), after, 1e-5);
    }
    EXPECT_EQ(stock(2), 0);
}

TEST_F(PropsTest, IceStopsTheBarForTwentySeconds) {
    startLevel(2, 0, 0);
    game->runSeconds(9);  // the countdown runs
    stock(3) = 1;
    ctl().props().ice();
    EXPECT_FALSE(ctl().gaming);
    float p = ctl().progress->value();
    game->runSeconds(19.5);
    EXPECT_EQ(ctl().progress->value(), p);
    EXPECT_NE(ctl().iceAni.get(), nullptr);
    game->runSeconds(2.0);
    EXPECT_TRUE(ctl().gaming);
    EXPECT_LT(ctl().progress->value(), p);
    game->runSeconds(1.0);
    EXPECT_EQ(ctl().iceAni.get(), nullptr);  // the picture stays 22 s
    EXPECT_EQ(stock(3), 0);
}

TEST_F(PropsTest, SaltPlaysOneHintStepAndBlocksInputBriefly) {
    startLevel(0, 1, 0);
    stock(1) = 1;
    ctl().props().salt();
    EXPECT_TRUE(ctl().run().animating());
    game->runFrames(2);
    EXPECT_EQ(run().steps(), 1);
    game->runSeconds(0.7);
    EXPECT_FALSE(ctl().run().animating());
    EXPECT_EQ(stock(1), 0);
}

TEST_F(PropsTest, AnEmptyStockOpensTheShopAndPausesWithoutSpending) {
    startLevel(0, 0, 0);
    game->runSeconds(9);
    for (int item = 0; item < 4; ++item) {
        // The pass before left the shop open and the countdown stopped; without this reset the
        // checks below could pass on its leftovers.
        ui().clearUi();
        ui().switchMainUi(ui().uiGame);
        ctl().gaming = true;
        int steps = run().steps();
        if (item == 0) ctl().props().sugar();
        if (item == 1) ctl().props().salt();
        if (item == 2) ctl().props().water();
        if (item == 3) ctl().props().ice();
        EXPECT_TRUE(onStack(ui().uiShop)) << item;
        EXPECT_FALSE(ctl().gaming) << item;
        EXPECT_FALSE(ctl().run().animating()) << item;
        EXPECT_EQ(stock(item), 0) << item;
        // Longer than sugar's delay of just over three seconds, so a late change of the steps
        // would show.
        game->runSeconds(4);
        EXPECT_EQ(run().steps(), steps) << item;
    }
}

}  // namespace
}  // namespace tarvo::test
