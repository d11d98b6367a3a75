#pragma once
// One good of the sign-in's pending gift: its picture and "×count".

#include "platform/Widgets.h"

#include <string>

namespace tarvo {

class Config;

class SignItem final : public Cloneable<SignItem, Node> {
public:
    static constexpr Vec2 kSize{1.5f, 1.2f};
    SignItem();
    SignItem(const SignItem& o);
    Label* num;
    Image* img;
    // A "prop" entry shows prop item `item`'s picture, any other the gold coin.
    void init(int number, const std::string& type, int item, const Config& config);
};

}  // namespace tarvo
