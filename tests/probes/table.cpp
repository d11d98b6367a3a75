// A screen and a table through its context: it reads it; a write (PROBE_WRITE) does not build,
// the tables are const outside their loader.
#include "flow/GameContext.h"
#include "progress/Config.h"

#ifdef PROBE_WRITE
void probe(tarvo::GameContext& ctx) { ctx.config.countries[0].foods[0].startLevel = 40; }
#else
int probe(tarvo::GameContext& ctx) { return ctx.config.countries[0].foods[0].startLevel; }
#endif
