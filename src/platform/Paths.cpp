/*
 * Chooses the default folders from environment variables, treating an empty one as unset.
 */
#include "platform/Paths.h"

#include <cstdlib>

namespace tarvo {

std::filesystem::path Paths::defaultDataDir() {
    if (const char* env = std::getenv("TARVO_DATA_DIR"); env && *env) return env;
    return TARVO_DEFAULT_DATA_DIR;
}

std::filesystem::path Paths::defaultUserDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tarvo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarvo";
    // Without XDG_DATA_HOME or HOME the folder depends on where the program was started.
    return std::filesystem::current_path() / ".tarvo";
}

}  // namespace tarvo
