#pragma once
// Where the game keeps things: its shipped data (levels, tables, texts, settings defaults) and the
// user folder (preferences store, device id, logs, settings override).

#include <filesystem>

namespace tarvo {

struct Paths {
    std::filesystem::path dataDir;  // --data, default found from the program's place (dataDirFor)
    std::filesystem::path userDir;  // --user-dir, default $XDG_DATA_HOME/tarvo or ~/.local/share/tarvo

    // $TARVO_DATA_DIR, else the data folder of the program in programDir (/proc/self/exe).
    static std::filesystem::path defaultDataDir();
    // data/ beside the program when it is there (the build folder), else
    // <programDir>/../share/games/tarvo (installed: /usr/games -> /usr/share/games/tarvo).
    static std::filesystem::path dataDirFor(const std::filesystem::path& programDir);
    static std::filesystem::path defaultUserDir();
    static Paths defaults() { return {defaultDataDir(), defaultUserDir()}; }
};

}  // namespace tarvo
