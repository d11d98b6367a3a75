#pragma once
// What the main screen asks of the story pop-up: open story `plotIdx` from its first page.

namespace tarvo {

class StoryScreen {
public:
    virtual ~StoryScreen() = default;
    virtual void plot(int plotIdx) = 0;
};

}  // namespace tarvo
