#pragma once
// Several calls that finish at their own pace, joined into one answer: each call takes one of
// the group's completion handlers (member()) and calls it once with whether it succeeded; when
// the group is closed and every member has answered, `done` runs once with whether all of them
// succeeded. Members that never answer keep the group waiting (the calls have their own
// timeouts). The handlers stay safe to call after the group object itself is gone.
//
//   RequestGroup group([this](bool allOk) { show(allOk); });
//   fetchPage(group.member());
//   fetchOwnRow(group.member());
//   group.close();

#include <functional>
#include <memory>

namespace tarvo {

class RequestGroup {
public:
    explicit RequestGroup(std::function<void(bool allOk)> done);

    // A new member's completion handler; only its first call counts.
    std::function<void(bool ok)> member();
    // No member joins after this; `done` runs now when every member has answered already.
    void close();

private:
    struct State {
        std::function<void(bool)> done;
        int pending = 0;
        bool allOk = true;
        bool closed = false;
        void finishIfComplete();
    };
    std::shared_ptr<State> state_;
};

}  // namespace tarvo
