/*
 * Narrows the game's context to play, copying references, so no service is duplicated.
 */
#include "play/PlayContext.h"

#include "flow/GameContext.h"

namespace tarvo {

PlayContext PlayContext::of(const GameContext& g) {
    return {g.ui, g.engine, g.config, g.progress, g.player, g.sound, g.drawables, g.aniQueue};
}

}  // namespace tarvo
