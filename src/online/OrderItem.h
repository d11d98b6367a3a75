#pragma once
// One row of the leaderboard below the top three: rank, level medal (captioned "Lv", so that its
// number never reads as a second rank), name and score.
// Row names: num, levelCaption, level, name, score (uiOrder/card/content/row<i>/name).

#include "platform/Widgets.h"

#include <string>

namespace tarvo {

class OrderItem final : public Cloneable<OrderItem, Node> {
public:
    static constexpr float kWidth = 5.8f;
    static constexpr float kHeight = 0.56f;

    OrderItem();
    OrderItem(const OrderItem& other);

    Label* num;
    Image* level;
    Label* name;
    Label* score;

    void init(int num_text, std::string level_icon, std::string name_text, double score_text);

    // The "Lv" caption left of a level medal of that width centred at x (the rows, the player's
    // own line and the podium share it).
    static Label& addLevelCaption(Node& parent, Vec2 medalCentre, float medalWidth);

    // A number in decimal, without decimals when it has no fraction (1234, 12.5).
    static std::string formatNumber(double v);

private:
    void findParts();
};

}  // namespace tarvo
