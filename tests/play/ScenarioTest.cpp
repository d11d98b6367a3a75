// Headless play of real levels through the script's drags and taps, for the runs that need a
// prepared record or board (hints in stock, a pepper or chili on a chosen cell, power-ups).
#include "progress/RecordEdit.h"
#include "PlayFixture.h"

#include <cmath>

namespace tarvo::test {
namespace {

class ScenarioTest : public PlayTest {
protected:
    std::vector<nlohmann::json> dumps() {
        std::vector<nlohmann::json> out;
        std::istringstream in(this->out.str());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(ScenarioTest, SolveByHints) {
    startLevel(0, 1, 0);
    data().tips = 10;
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "tap uiGame/tip\nwait 0.4\n";
    ASSERT_EQ("", script(lines + "wait 2.2\ndump"));
    auto d = dumps().back();
    EXPECT_EQ(d["stage"]["finished"], true);
    EXPECT_EQ(d["mission"]["curStep"], 8);
    EXPECT_EQ(d["data"]["tips"], 2);
    EXPECT_EQ(d["data"]["countries"][0]["menus"][1]["stars"][0], 3);
    EXPECT_EQ(d["stack"].back(), "uiPass");
}

TEST_F(ScenarioTest, PepperTurnsTheBoardAndDragsFollowTheFinger) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 0, 5, 3);
    ASSERT_EQ("", script("drag 3 0 2\nwait 3"));
    ASSERT_EQ(ctl().isnotnagative(), -1);
    EXPECT_TRUE(ctl().run().hasDebuff());
    // On the turned board a drag of two cells up the board moves the pointer down the screen.
    Vec2 a = stage().boardToWorld({2.5f, 1.5f}), b = stage().boardToWorld({2.5f, 3.5f});
    EXPECT_LT(b.y, a.y);
    ASSERT_EQ("", script("drag 4 0 2\nwait 0.3\ndump\ndrag 0 4 0\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["stage"]["blocks"][4], nlohmann::json::array({2, 2}));
    EXPECT_EQ(d[1]["stage"]["finished"], true);
    EXPECT_EQ(d[1]["mission"]["curStep"], 8);
}

TEST_F(ScenarioTest, DragsFollowTheBoardWhileItTurnsBack) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 0, 5, 3);
    data().props[0].unlock = true;
    data().props[0].number = 1;
    ASSERT_EQ("", script("drag 3 0 2\nwait 3\ndrag 4 0 2\nwait 0.3"));
    ASSERT_EQ(ctl().isnotnagative(), -1);
    // Sugar clears the pepper: the board turns back over half a second.
    ASSERT_EQ("", script("tap uiGame/prop0"));
    for (int f = 0; f < 600 && ctl().isnotnagative() == -1; ++f) game->runFrames(1);
    ASSERT_EQ(ctl().isnotnagative(), 1);
    ASSERT_GT(std::fabs(ctl().content->rotation()), 150.f);  // still drawn turned
    ASSERT_EQ("", script("drag 0 4 0\ndump\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["stage"]["blocks"][0][0], 4);  // four cells, as the finger went
    EXPECT_EQ(d[1]["stage"]["finished"], true);
    EXPECT_EQ(d[1]["mission"]["curStep"], 8);
}

TEST_F(ScenarioTest, ChiliDoublesTheCostOfLaterDrags) {
    startLevel(0, 1, 0);
    stage().placeProp(false, 1, 5, 3);
    ASSERT_EQ("", script("drag 3 0 2\nwait 0.3\ndump\ndrag 4 0 2\nwait 0.3\ndump\ndrag 0 4 0\nwait 2.5\ndump"));
    auto d = dumps();
    EXPECT_EQ(d[0]["mission"]["curStep"], 2);   // the move that fired it costs the old price
    EXPECT_EQ(d[1]["mission"]["curStep"], 6);   // 2 cells x 2
    EXPECT_EQ(d[2]["mission"]["curStep"], 14);  // 4 cells x 2
    EXPECT_EQ(d[2]["stage"]["finished"], true);
    EXPECT_EQ(d[2]["data"]["countries"][0]["menus"][1]["stars"][0], 1);
}

TEST_F(ScenarioTest, EachPowerUpFromTheHud) {
    startLevel(0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        data().props[size_t(i)].unlock = true;
        data().props[size_t(i)].number = 1;
    }
    game->runFrames(1);
    // salt: one hint step
    ASSERT_EQ("", script("tap uiGame/prop1\nwait 1"));
    EXPECT_EQ(mission().curStep, 1);
    // sugar: the step comes back after its animation
    ASSERT_EQ("", script("tap uiGame/prop0\nwait 3.5"));
    EXPECT_EQ(mission().curStep, 0);
    // ice: the bar stands still; water refills it
    ASSERT_EQ("", script("wait 10"));
    ASSERT_TRUE(ctl().gaming);
    ASSERT_EQ("", script("tap uiGame/prop3\nwait 1"));
    EXPECT_FALSE(ctl().gaming);
    float p = ctl().progress->value();
    ASSERT_EQ("", script("tap uiGame/prop2\nwait 2"));
    EXPECT_NEAR(ctl().progress->value(), std::min(1.f, p + 0.1f), 1e-5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data().props[size_t(i)].number, 0) << i;
    // out of stock: the shop, nothing spent
    ASSERT_EQ("", script("tap uiGame/prop2"));
    EXPECT_TRUE(onStack(ui().uiShop));
    EXPECT_EQ(data().props[2].number, 0);
}

}  // namespace
}  // namespace tarvo::test
