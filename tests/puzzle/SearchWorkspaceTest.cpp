#include <gtest/gtest.h>

#include "TestBoards.h"
#include "puzzle/SearchWorkspace.h"
#include "puzzle/StateSearch.h"

namespace tarvo {
namespace {

using namespace testboards;

TEST(SearchWorkspace, ChangesNoResultAndKeepsItsMemory) {
    SearchWorkspace ws;
    // A walk, a larger one, then the first again: each as without the workspace, with the same
    // working memory counted, and nothing more kept once the largest has run.
    const Layout small = hardLayout(0), large = hardLayout(3);
    auto plainSmall = StateSearch::walk(small, nullptr, true);
    auto plainLarge = StateSearch::walk(large, nullptr, true);
    for (int round = 0; round < 2; ++round) {
        auto s = StateSearch::walk(small, nullptr, true, 0, &ws);
        auto l = StateSearch::walk(large, nullptr, true, 0, &ws);
        EXPECT_EQ(s.states, plainSmall.states);
        EXPECT_EQ(s.peakBytes, plainSmall.peakBytes);
        EXPECT_EQ(l.peakBytes, plainLarge.peakBytes);
        ASSERT_EQ(l.farthest.size(), plainLarge.farthest.size());
        for (size_t i = 0; i < l.farthest.size(); ++i) EXPECT_EQ(positions(l.farthest[i]), positions(plainLarge.farthest[i]));
    }
    const size_t kept = ws.bytes();
    EXPECT_GT(kept, 0u);
    StateSearch::walk(large, nullptr, false, 0, &ws);
    EXPECT_EQ(ws.bytes(), kept);

    // The solver shares it; a cut-off walk leaves it usable.
    auto path = StateSearch::solve(small, &ws);
    auto plainPath = StateSearch::solve(small);
    ASSERT_TRUE(path && plainPath);
    ASSERT_EQ(path->size(), plainPath->size());
    for (size_t i = 0; i < path->size(); ++i) EXPECT_EQ(positions(path->at(i)), positions(plainPath->at(i)));
    EXPECT_FALSE(StateSearch::walk(large, nullptr, false, 1000, &ws).complete);
    EXPECT_EQ(StateSearch::walk(small, nullptr, false, 0, &ws).states, plainSmall.states);

    // A copy starts empty (a copied BlockLogic does not share its solver's memory).
    const size_t held = ws.bytes();
    SearchWorkspace copy(ws);
    EXPECT_EQ(copy.bytes(), 0u);
    EXPECT_EQ(ws.bytes(), held);
}

}  // namespace
}  // namespace tarvo
