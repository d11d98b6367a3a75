// Puzzle play and the mission and tables through its context: it reads them; a write
// (PROBE_WRITE) does not build.
#include "play/PlayContext.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"

#ifdef PROBE_WRITE
void probe(const tarvo::PlayContext& ctx) {
    tarvo::PlayerData::mission->level = 3;
    ctx.config.countries.clear();
}
#else
int probe(const tarvo::PlayContext& ctx) { return tarvo::PlayerData::mission->level + int(ctx.config.countries.size()); }
#endif
