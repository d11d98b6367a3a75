#pragma once
// The music switch: a round button showing a loudspeaker, crossed out while the music is off.
// It starts from the saved musicOn and every tap flips it.

#include "platform/Widgets.h"

#include <string>

namespace tarvo {

class Progress;

class togglebtn final : public Node {
public:
    // The switch writes the music setting through `progress`.
    explicit togglebtn(Progress& progress, std::string name = "music", Vec2 size = {0.8f, 0.8f});
    Image* image = nullptr;
    std::string active = "emoji:🔊";
    std::string inactive = "emoji:🔇";
    bool curActive = true;

    void onTap();
    bool interactive() const override { return true; }
    void pointerUp(Vec2, bool inside) override {
        if (inside) onTap();
    }

protected:
    void onShow() override;
    void draw(Canvas& c) const override;

private:
    Progress& progress_;
    void apply();
    bool started_ = false;
};

}  // namespace tarvo
