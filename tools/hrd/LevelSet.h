#pragma once
// Builds the game's level set: 3 countries x 6 dishes with 3, 4, 4, 4, 5, 5 menu items, then
// 25 harder levels of headroom; 100 lines, reproducible from the seed.

#include <string>
#include <vector>

namespace tarvo::hrd {

int levelSet(const std::vector<std::string>& args);

}  // namespace tarvo::hrd
