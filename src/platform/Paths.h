#pragma once
// Where the game keeps things: its shipped data (levels, tables, texts, settings defaults) and the
// user folder (preferences store, device id, logs, settings override).

#include <filesystem>

namespace tarvo {

struct Paths {
    std::filesystem::path dataDir;  // --data, default the source tree's data/ folder
    std::filesystem::path userDir;  // --user-dir, default $XDG_DATA_HOME/tarvo or ~/.local/share/tarvo

    static std::filesystem::path defaultDataDir();
    static std::filesystem::path defaultUserDir();
    static Paths defaults() { return {defaultDataDir(), defaultUserDir()}; }
};

}  // namespace tarvo
