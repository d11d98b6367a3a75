#include <gtest/gtest.h>

#include "TestBoards.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/LayoutOpt.h"

namespace tarvo {
namespace {

using namespace testboards;

TEST(Layout, EmptyLayoutHasZeroGridAndHashes) {
    Layout l({}, 6, 6);
    EXPECT_EQ(l.hash, 0);
    EXPECT_EQ(l.uhash, 0u);
    for (int v : l.signs.cells()) EXPECT_EQ(v, 0);
    EXPECT_EQ(l.signs.cells().size(), 36u);
}

TEST(Layout, HashesFollowIndexTypeAndRow) {
    struct Case {
        std::vector<Block> blocks;
        int32_t hash;
        uint64_t uhash;
    };
    const Block h2 = block(BT::H2, 1, 2), v3 = block(BT::V3, 4, 0);
    const Case cases[] = {
        {{h2}, 201326592, 51539607552ull},
        {{h2, v3}, 268435456, 68719476736ull},
        {{v3, h2}, 436207616, 111669149696ull},
        {{block(BT::V2, 0, 1), block(BT::V2, 3, 4)}, 0, 146028888064ull},
        {{block(BT::V2, 3, 4), block(BT::V2, 0, 1)}, 0, 85899345920ull},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Layout l(cases[i].blocks, 6, 6);
        if (i < 3) {
            EXPECT_EQ(l.hash, cases[i].hash) << "case " << i;
        }
        EXPECT_EQ(l.uhash, cases[i].uhash) << "case " << i;
        EXPECT_EQ(l.uhash & 0xffffffffull, 0u);
    }
}

TEST(Layout, HashesWrapInTheirWordSize) {
    // Row 7: (7 + 24) mod 32 = 31, so 1 x 2^31 + 2 x 2^31 wraps to -2^31; a V2 at row 31 puts
    // uhash's bit at 63, at row 8 hash's at bit 0.
    Layout a({block(BT::V2, 0, 6), block(BT::V2, 1, 6)}, 8, 8);
    EXPECT_EQ(uint32_t(a.hash), 3u << 30);
    Layout a7({block(BT::V2, 0, 7), block(BT::V2, 1, 7)}, 8, 9);
    EXPECT_EQ(a7.hash, INT32_MIN);
    Layout b({block(BT::V2, 0, 31)}, 1, 40);
    EXPECT_EQ(b.uhash, 1ull << 63);
    Layout c({block(BT::V2, 0, 8)}, 1, 10);
    EXPECT_EQ(c.hash, 1);
}

TEST(Layout, EqualityComparesRowOrderThroughUhash) {
    Layout a({block(BT::V2, 0, 1), block(BT::V2, 3, 4)}, 6, 6);
    Layout b({block(BT::V2, 3, 4), block(BT::V2, 0, 1)}, 6, 6);
    EXPECT_EQ(a.signs, b.signs);
    EXPECT_FALSE(a.Equals(b));
    // A horizontal move keeps both hashes; the grid tells the layouts apart.
    Layout c({block(BT::H2, 0, 2), block(BT::V2, 5, 0)}, 6, 6);
    Layout d({block(BT::H2, 1, 2), block(BT::V2, 5, 0)}, 6, 6);
    EXPECT_EQ(c.hash, d.hash);
    EXPECT_EQ(c.uhash, d.uhash);
    EXPECT_FALSE(c.Equals(d));
    EXPECT_TRUE(c.Equals(c.clone()));
    // Targets, complex and best play no part.
    Layout e({target(BT::H2, 0, 2, 4, 2), block(BT::V2, 5, 0)}, 6, 6);
    e.complex = 7;
    e.best = 3;
    EXPECT_TRUE(c.Equals(e));
}

TEST(Layout, CloneAndReinit) {
    Layout src({target(BT::H2, 0, 2, 4, 2), block(BT::V3, 3, 0)}, 6, 6);
    src.complex = 5;
    src.best = 9;
    src.parent = &src;
    Layout c = src.clone();
    EXPECT_EQ(c.parent, nullptr);
    EXPECT_EQ(c.complex, 0);
    EXPECT_EQ(c.best, 0);
    EXPECT_TRUE(c.Equals(src));
    // Changing a record in place and reinit recomputes grid and hashes; the clone is untouched.
    c.blocks[1].y = 3;
    c.reinit();
    EXPECT_EQ(c.signs.at(3, 0), 0);
    EXPECT_EQ(c.signs.at(3, 5), int(BT::V3));
    EXPECT_EQ(src.signs.at(3, 0), int(BT::V3));
    EXPECT_EQ(c.hash, Layout(c.blocks, 6, 6).hash);
    EXPECT_FALSE(c.Equals(src));
}

TEST(BlockLogic, InitSharesInitialAndCopiesCurrent) {
    auto il = std::make_shared<Layout>(std::vector<Block>{target(BT::H2, 0, 2, 3, 2)}, 5, 4);
    BlockLogic logic;
    EXPECT_EQ(logic.width, 6);
    logic.init(il);
    EXPECT_EQ(logic.initLayout, il);
    EXPECT_NE(logic.currentLayout.get(), il.get());
    EXPECT_EQ(logic.width, 5);
    EXPECT_EQ(logic.height, 4);
    logic.currentLayout->blocks[0].x = 1;
    EXPECT_EQ(il->blocks[0].x, 0);
}

TEST(LayoutOpt, MovePrimitives) {
    // Row 2: H2 at (4, 2) on a 6-wide board; V3 at (1, 0) down to (1, 2); an H2 at (2, 3).
    Layout l({block(BT::H2, 4, 2), block(BT::V3, 1, 0), block(BT::H2, 2, 3)}, 6, 6);
    struct Case {
        Block b;
        int dir;
        bool can;
    };
    const Case cases[] = {
        {block(BT::H2, 4, 2), 1, false},   // cell 6 is off the board
        {block(BT::H2, 4, 2), -1, true},   // (3, 2) is free
        {block(BT::H2, 4, 2), -2, true},   // lands on (2, 2)-(3, 2): free
        {block(BT::H2, 4, 2), -3, false},  // (1, 2) is the V3's
        {block(BT::H2, 4, 2), -4, false},  // would cover (0, 2) and (1, 2): (1, 2) is the V3's
        {block(BT::V3, 1, 0), 2, true},    // tests only (1, 3) and (1, 4)
        {block(BT::V3, 1, 0), 3, true},    // (1, 3) (1, 4) (1, 5)
        {block(BT::V3, 1, 0), 4, false},   // (1, 6) is off the board
        {block(BT::V3, 1, 0), -1, false},  // (1, -1)
        {block(BT::H2, 2, 3), -1, true},
        {block(BT::H2, 2, 3), 3, false},   // cells 5 and 6
        {block(BT::NONE, 0, 0), 0, true},  // dir 0 is always allowed
        {block(BT::NONE, 0, 5), 1, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(LayoutOpt::isCanMoveBlock(6, 6, l.signs, cases[i].b, cases[i].dir), cases[i].can) << "case " << i;
    }
    // A V3 jumping four cells skips (x, 3): fill it and the jump is still allowed on a 7-high board.
    Layout tall({block(BT::V3, 0, 0), block(BT::H2, 0, 3)}, 2, 7);
    EXPECT_TRUE(LayoutOpt::isCanMoveBlock(2, 7, tall.signs, tall.blocks[0], 4));
    EXPECT_FALSE(LayoutOpt::isCanMoveBlock(2, 7, tall.signs, tall.blocks[0], 2));
}

TEST(LayoutOpt, MoveBlockReturnsAMovedCopy) {
    Layout l({target(BT::H2, 1, 2, 4, 2), block(BT::V2, 0, 0)}, 6, 6);
    const Block before = l.blocks[0];
    auto m = LayoutOpt::moveBlock(6, 6, l.signs, l.blocks[0], 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->x, 2);
    EXPECT_EQ(m->y, 2);
    EXPECT_EQ(m->targetX, 4);
    EXPECT_EQ(m->targetY, 2);
    EXPECT_EQ(l.blocks[0], before);
    auto v = LayoutOpt::moveBlock(6, 6, l.signs, l.blocks[1], 1);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->y, 1);
    EXPECT_FALSE(LayoutOpt::moveBlock(6, 6, l.signs, l.blocks[0], 0));
    EXPECT_FALSE(LayoutOpt::moveBlock(6, 6, l.signs, l.blocks[1], -1));
}

}  // namespace
}  // namespace tarvo
