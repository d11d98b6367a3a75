#pragma once
// One row of the reward tip: the good's picture and the count received.

#include "platform/Widgets.h"

#include <string>

namespace tarvo {

class GetItem final : public Cloneable<GetItem, Node> {
public:
    GetItem();
    GetItem(const GetItem& o);
    Image* item;
    Label* number;
    void init(const std::string& img, int num);
};

}  // namespace tarvo
