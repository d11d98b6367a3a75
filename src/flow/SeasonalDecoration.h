#pragma once
// The seasonal decoration of a screen (the garland under a title, the tree in a card's corner,
// the tree on the play screen): shown while the campaign runs, hidden once it has ended. The
// campaign's end is decided when the configuration loads, so the rule is applied once, when the
// screen builds the piece:
//   activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);

#include "platform/Node.h"
#include "progress/Config.h"

namespace tarvo {

class SeasonalDecoration {
public:
    template <class Piece>
    static Piece& of(Piece& piece, const Config& config) {
        piece.setVisible(inSeason(config));
        return piece;
    }
    static bool inSeason(const Config& config) { return !config.campaignEnd; }
};

}  // namespace tarvo
