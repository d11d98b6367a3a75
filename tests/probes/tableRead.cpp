// A screen reads a table through its context: allowed.
#include "flow/GameContext.h"
#include "progress/Config.h"

int probe(tarvo::GameContext& ctx) { return ctx.config.countries[0].foods[0].startLevel; }
