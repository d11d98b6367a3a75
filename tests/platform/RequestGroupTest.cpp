#include "platform/RequestGroup.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvo::test {

// The answers come in any order; the group answers once, after the last of them and its close.
TEST(RequestGroupTest, AnswersOnceWhenEveryMemberAndTheCloseAreIn) {
    struct Case {
        std::vector<bool> answers;  // in the order they arrive, after close()
        bool allOk;
    };
    for (const Case& c : std::vector<Case>{{{true, true}, true}, {{true, false}, false}, {{false, true}, false},
                                           {{false, false}, false}}) {
        int calls = 0;
        std::optional<bool> result;
        RequestGroup group([&](bool ok) {
            ++calls;
            result = ok;
        });
        std::vector<std::function<void(bool)>> members;
        for (size_t i = 0; i < c.answers.size(); ++i) members.push_back(group.member());
        group.close();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_FALSE(result.has_value()) << "answered before member " << i;
            members[i](c.answers[i]);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.allOk);
        members[0](false);  // a second answer of a member counts for nothing
        EXPECT_EQ(calls, 1);
    }
}

TEST(RequestGroupTest, MembersThatAnswerAtOnceWaitForTheClose) {
    std::optional<bool> result;
    {
        RequestGroup group([&](bool ok) { result = ok; });
        group.member()(true);
        group.member()(true);
        EXPECT_FALSE(result.has_value());
        group.close();
        EXPECT_EQ(result, true);
    }
    // A member answering after its group object is gone still reaches the callback.
    std::function<void(bool)> late;
    result.reset();
    {
        RequestGroup group([&](bool ok) { result = ok; });
        late = group.member();
        group.close();
    }
    late(false);
    EXPECT_EQ(result, false);
}

}  // namespace tarvo::test
