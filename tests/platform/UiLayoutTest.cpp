/*
 * Checks the layout arithmetic against positions worked out by hand, then the dialog builder that
 * puts a card and its pieces on a screen. Boxes are given by centre and size with y pointing up,
 * and items are placed by their centres, not their corners. No engine is needed: the dialog is
 * built under a free-standing node.
 */
#include "platform/DialogCard.h"
#include "platform/Layout.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

// A box off the origin and wider than tall, so a swapped axis or a missed centre shows.
constexpr Rect kBox{{1.0f, -2.0f}, {6.0f, 4.0f}};

TEST(UiLayout, AnchorsAndInsidePlacementOnEveryPointOfTheBox) {
    struct Case {
        Anchor a;
        Vec2 point;   // anchor(kBox, a)
        Vec2 inside;  // inside(kBox, a, {2, 1}, {0.5, 0.25})
    };
    // kBox runs from -2 to 4 across and from -4 to 0 upwards. For TopLeft, inside() goes in from
    // that corner by the margin and half the item: -2 + 0.5 + 1 = -0.5 and 0 - 0.25 - 0.5 = -0.75.
    // On an axis where the anchor is centred the margin has no effect.
    const Case cases[] = {
        {Anchor::TopLeft, {-2, 0}, {-0.5f, -0.75f}},   {Anchor::Top, {1, 0}, {1, -0.75f}},
        {Anchor::TopRight, {4, 0}, {2.5f, -0.75f}},    {Anchor::Left, {-2, -2}, {-0.5f, -2}},
        {Anchor::Center, {1, -2}, {1, -2}},            {Anchor::Right, {4, -2}, {2.5f, -2}},
        {Anchor::BottomLeft, {-2, -4}, {-0.5f, -3.25f}}, {Anchor::Bottom, {1, -4}, {1, -3.25f}},
        {Anchor::BottomRight, {4, -4}, {2.5f, -3.25f}},
    };
    for (const auto& c : cases) {
        std::string what = "anchor " + std::to_string(int(c.a));
        expectNear(anchor(kBox, c.a), c.point, what);
        // The offset is added as it stands, whereas the margin of inside() turns inwards at each
        // edge.
        expectNear(anchor(kBox, c.a, {0.3f, -0.2f}), c.point + Vec2{0.3f, -0.2f}, what + " with offset");
        expectNear(inside(kBox, c.a, {2, 1}, {0.5f, 0.25f}), c.inside, what + " inside");
    }
}

TEST(UiLayout, RowsAndColumnsAreCentredOnTheirMiddle) {
    struct Case {
        int index, count;
        float pitch, want;
    };
    // The shift is (index - (count - 1) / 2) * pitch: the last of 4 at pitch 1 gives 3 - 1.5 =
    // 1.5.
    const Case cases[] = {
        {0, 1, 2.0f, 0},  {0, 2, 2.0f, -1}, {1, 2, 2.0f, 1},   {0, 3, 1.6f, -1.6f},
        {1, 3, 1.6f, 0},  {2, 3, 1.6f, 1.6f}, {3, 4, 1.0f, 1.5f},
    };
    for (const auto& c : cases) {
        std::string what = std::to_string(c.index) + " of " + std::to_string(c.count);
        expectNear(rowAt(c.index, c.count, c.pitch, {0.5f, 2}), {0.5f + c.want, 2}, "row " + what);
        // Columns run top to bottom: the first item is the highest.
        expectNear(columnAt(c.index, c.count, c.pitch, {0.5f, 2}), {0.5f, 2 - c.want}, "column " + what);
    }
    EXPECT_FLOAT_EQ(pitchFor(3, 1.0f, 5.0f), 2.0f);  // 1-wide items from -2 to 2: centres 2 apart
    // A single item has no neighbour, and dividing by count - 1 would be dividing by zero.
    EXPECT_FLOAT_EQ(pitchFor(1, 1.0f, 5.0f), 0.0f);
}

TEST(UiLayout, GridFillsRowByRowFromTheTop) {
    Grid g{3, {2.0f, 1.5f}, {1.0f, 4.0f}};
    struct Case {
        int index;
        Vec2 want;
    };
    // With 3 columns, cell 7 is column 1 of row 2, counted from 0, so y = 4 - 2 * 1.5 = 1.
    const Case cases[] = {{0, {-1, 4}}, {2, {3, 4}}, {3, {-1, 2.5f}}, {7, {1, 1}}};
    for (const auto& c : cases) expectNear(g.at(c.index), c.want, "cell " + std::to_string(c.index));
    struct Count {
        int count, rows;
        float depth;
    };
    // Depth runs from the centre of the first row to that of the last, so one row gives 0, and so
    // does an empty grid.
    const Count counts[] = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 2, 1.5f}, {7, 3, 3.0f}};
    for (const auto& c : counts) {
        EXPECT_EQ(g.rows(c.count), c.rows) << c.count;
        EXPECT_FLOAT_EQ(g.depth(c.count), c.depth) << c.count;
    }
}

TEST(UiLayout, DialogCardBuildsThePopUpRecipeUnderTheScreen) {
    Node screen("uiSample");
    screen.setSize({7.3125f, 13.0f});
    int closed = 0;
    DialogCard dialog(screen, {5.6f, 4.4f}, {.position = {0, 0.3f}, .dim = DialogCard::kDimResult});
    dialog.title("Leave?");
    dialog.tipCount(0.3f);
    dialog.tree();
    dialog.closeX([&] { ++closed; });

    // The backdrop lies beneath the card and covers the whole screen.
    ASSERT_EQ(screen.children().size(), 2u);
    ASSERT_EQ(screen.children()[0].get(), dialog.backdrop());
    EXPECT_GE(dialog.backdrop()->size().x, screen.size().x);
    EXPECT_GE(dialog.backdrop()->size().y, screen.size().y);
    EXPECT_EQ(dialog.backdrop()->fill.a, DialogCard::kDimResult);
    EXPECT_EQ(dialog.card().border, Theme::wood);

    // Pieces keep the names scripts use, and stay inside the card.
    for (const char* path : {"card/title", "card/icon", "card/tipNum", "card/activePart", "card/close"}) {
        Node* n = screen.find(path);
        ASSERT_NE(n, nullptr) << path;
        Vec2 p = n->position(), half = n->size() / 2;
        // Two opposite corners are enough for an upright rectangle.
        EXPECT_TRUE(dialog.box().contains(p + half) && dialog.box().contains(p - half)) << path;
    }
    EXPECT_FALSE(screen.find("card/activePart")->visibleSelf());  // the screen shows it in season
    // Called directly, as there is no engine here to deliver a tap.
    screen.findAs<Button>("card/close")->onClick();
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace tarvo
