// Moves made by keys against the same moves made by drags: the debuffs a key move sets off and
// the undo history it leaves.
#include "PlayFixture.h"

namespace tarvo::test {
namespace {

class KeyPlayTest : public PlayTest {
protected:
    // The dish's tray across the bottom row (its gate at the right) and an upright piece.
    void board() {
        useBoard(BlockLogic::Layout({B(BT::H2, 0, 0, 4, 0), B(BT::V2, 0, 2)}, 6, 6));
        ctl().props().clearDebuff();
    }
    bool chiliFired() const { return const_cast<KeyPlayTest*>(this)->ctl().run().stepCost() == 2; }
};

TEST_F(KeyPlayTest, AKeyMoveSetsOffTheDebuffsWhereItComesToRestLikeADrag) {
    startLevel(0, 0, 0);
    struct Case {
        const char* what;
        const char* before;  // a script line run before the chili is placed
        std::pair<int, int> chili;
        const char* keys;
        bool fires;
    };
    const Case cases[] = {
        {"under the tray's start, covered after one press", "", {1, 0}, "key 1\nkey right", false},
        {"only passed by quick presses", "", {2, 0}, "key 1\nkey right\nkey right\nkey right", false},
        {"where the tray rests after one press", "", {2, 0}, "key 1\nkey right", true},
        {"on the cells a drag of the tray started from", "drag 0 2 0\nwait 0.3", {0, 0},
         "key 2\nkey down\nkey down", true},
    };
    for (const Case& c : cases) {
        board();
        if (*c.before) {
            ASSERT_EQ("", script(c.before)) << c.what;
        }
        stage().placeProp(false, 1, c.chili.first, c.chili.second);
        ASSERT_EQ("", script(std::string(c.keys) + "\nwait 0.5")) << c.what;
        EXPECT_EQ(chiliFired(), c.fires) << c.what;
        EXPECT_EQ(stage().liveProps().empty(), c.fires) << c.what;
    }
    // The quick presses cost what a drag of three cells does.
    board();
    stage().placeProp(false, 1, 2, 0);
    ASSERT_EQ("", script("key 1\nkey right\nkey right\nkey right\nwait 0.5"));
    EXPECT_EQ(run().steps(), 3);
}

TEST_F(KeyPlayTest, AMoveBackToWhereItStartedKeepsTheRedo) {
    startLevel(0, 0, 0);
    struct Case {
        const char* what;
        const char* back;
    };
    for (const Case& c : {Case{"up then down by keys", "key 2\nkey up\nkey down"},
                          Case{"a drag released where it started", "drag 1 0 0"}}) {
        board();
        ASSERT_EQ("", script("drag 0 1 0\nwait 0.3\nkey ctrl+z\nwait 0.4")) << c.what;
        ASSERT_EQ(stage().blockCells()[0], std::make_pair(0, 0)) << c.what;
        ASSERT_EQ("", script(std::string(c.back) + "\nwait 0.3")) << c.what;
        EXPECT_EQ(stage().blockCells()[1], std::make_pair(0, 2)) << c.what;
        EXPECT_EQ(run().steps(), 0) << c.what;
        ASSERT_EQ("", script("key ctrl+y\nwait 0.4")) << c.what;
        EXPECT_EQ(stage().blockCells()[0], std::make_pair(1, 0)) << c.what;
        EXPECT_EQ(run().steps(), 1) << c.what;
    }
}

}  // namespace
}  // namespace tarvo::test
