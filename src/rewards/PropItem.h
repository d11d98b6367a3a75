#pragma once
// One row of the backpack: a prop's frame and picture, name, description (or, while locked, its
// unlock condition) and count, with a lock mark on a locked prop.

#include "platform/Node.h"
#include "platform/Widgets.h"

#include <string>
#include <vector>

namespace tarvo {

class PropItem : public Cloneable<PropItem, Node> {
public:
    static constexpr float kHeight = 1.22f;  // a row's height
    static constexpr float kPitch = 1.3f;    // from one row to the next
    static constexpr int kLines = 3;         // description lines a row shows

    explicit PropItem(std::string name);
    PropItem(const PropItem& o);
    Image* propFrame;
    Image* imgPrev;
    Label* propName;
    Label* desc;   // every line followed by "\n" (the text scripts read)
    std::vector<Label*> descLines;  // the same lines, drawn one label each
    Label* num;
    Node* unLock;

    void init(const std::string& bg, int number, const std::vector<std::string>& des, const std::string& name,
              const std::string& frame, bool propUnlock);

private:
    void bindChildren();
};

}  // namespace tarvo
