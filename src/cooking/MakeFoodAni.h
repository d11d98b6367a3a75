#pragma once
// The cooking animation played between the cooking screen and its result: a pan over a flame
// with the ingredients tossed in, then the plated dish in a burst of light; or one of three
// shorter alternatives (a simmering pot, a tossed wok, a glowing oven). It picks one at random
// when it is shown, plays it, runs its end action once and removes itself.

#include "platform/Node.h"
#include "platform/Widgets.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

class Config;

class SoundMgr;

class Random;

class MakeFoodAni final : public Node {
public:
    // `ingredients`: the pictures of the dish's menu items; `dishName` is written under the plate;
    // `passLevel` how far the dish is passed (HrdUtil::getMenuPassLevel), which picks the closing
    // sound.
    MakeFoodAni(Random& random, SoundMgr& sound, const Config& config, std::vector<std::string> ingredients,
                std::string dishName, Vec2 view, int passLevel);

    Node* bg;
    Image* spr;  // the light behind the finished dish; turns all the time
    Node* first;
    Node* second;
    std::vector<Node*> alternatives;  // 0 pot, 1 wok, 2 oven
    float sprRotateSpeed = 90.0f;     // degrees per second
    std::function<void()> callback;

    void setCb(std::function<void()> cb) { callback = std::move(cb); }
    // Which animation was drawn (0 the pan, 1..3 the alternatives); -1 before it is shown.
    int choice() const { return choice_; }

protected:
    void onShow() override;
    void update(double dt) override;

private:
    Routine play(int draw);
    void finish();
    Random& random_;
    int choice_ = -1;
    double t_ = 0;
    std::vector<Image*> tossed_;
    std::vector<Image*> steam_;
    SoundMgr& sound_;
    const Config& config_;
    int passLevel_;
};

}  // namespace tarvo
