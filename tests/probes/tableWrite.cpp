// A screen writes a table through its context: refused, the tables are const outside their loader.
#include "flow/GameContext.h"
#include "progress/Config.h"

void probe(tarvo::GameContext& ctx) { ctx.config.countries[0].foods[0].startLevel = 40; }
