#pragma once
// Builds the game's level set: 3 countries x 6 dishes with 3, 4, 4, 4, 5, 5 menu items, then
// 25 harder levels of headroom; 100 lines, reproducible from the seed.

#include "platform/OptionParser.h"

#include <cstdint>
#include <string>

namespace tarvo::hrd {

struct LevelSetOptions {
    std::string hardFile;
    uint64_t seed = 20261223;
    long long tries = 4000;
    int climbs = 60;
};

// The options of `hrd levelset`, read into `o`.
OptionParser levelSetParser(LevelSetOptions& o);
int levelSet(const LevelSetOptions& o);

}  // namespace tarvo::hrd
