// Puzzle play writes the mission or a table through its context: refused.
#include "play/PlayContext.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"

void probe(const tarvo::PlayContext& ctx) {
    tarvo::PlayerData::mission->level = 3;
    ctx.config.countries.clear();
}
