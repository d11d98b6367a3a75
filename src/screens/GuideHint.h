#pragma once
// One tutorial hint of UIMgr::guide: a pointing hand and a short line of text at the control it
// teaches. The hint finds its control each frame (by the widget's name inside a screen field, or
// the first piece of the stage), so it follows the layout; it takes no taps, so the control it
// points at stays usable. buildGuides fills UIMgr::guide with the sixteen hints of GuideName.
// Script names: guide<i> with /hand and /bubble/text (the dump lists them under "labels").

#include "platform/Widgets.h"

#include <optional>
#include <string>

namespace tarvo {

class UIMgr;
class WrapLabel;

class GuideHint final : public Node {
public:
    struct Target {
        std::string field;   // screen field ("uiMain"); empty for the stage's first piece
        std::string widget;  // a descendant's name inside it ("start")
        Vec2 fallback;       // where to point while the control cannot be found
        bool above = false;  // the hand and text above the control (else below, unless at the bottom)
        // A fixed height for the text, for a control in a crowd (a piece on the board): the text
        // then stands clear of what lies around the control, and only the hand moves.
        std::optional<float> textY = std::nullopt;
    };

    GuideHint(UIMgr& ui, std::string name, std::string text, Target target);

    const std::string& text() const;
    // The world point the hand points at now.
    Vec2 targetPoint() const;

protected:
    void update(double dt) override;

private:
    std::optional<Vec2> find() const;
    // Whether something of another screen lies over the control (a pop-up pushed over it).
    bool covered(Vec2 world) const;
    Target target_;
    Image* hand_;
    Panel* bubble_;
    WrapLabel* label_;
    double t_ = 0;
    UIMgr& ui_;
};

void buildGuides(UIMgr& ui);

}  // namespace tarvo
