/*
 * Finds a function by exact name in the shared table.
 */
#include "cloudapi/CloudFunctions.h"

namespace tarvo::cloud {

// info() indexes kFunctions by enum value, so a misplaced row would yield another function's
// details.
static_assert([] {
    for (std::size_t i = 0; i < kFunctions.size(); ++i)
        if (static_cast<std::size_t>(kFunctions[i].id) != i) return false;
    return true;
}(), "kFunctions is listed in the order of Function");

const FunctionInfo* findFunction(std::string_view name) {
    for (const FunctionInfo& f : kFunctions)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace tarvo::cloud
