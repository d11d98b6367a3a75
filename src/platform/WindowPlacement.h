#pragma once
// Where the window opens: the first time a 9:16 window that fits the display (at most 90 % of
// its usable height), later the size, position and fullscreen state kept from the last run, in
// a small JSON file of the user folder. A kept position that lies on no display any more is
// dropped (the window is centred), a kept size larger than the display is fitted to it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct WindowPlacement {
    // An area of the desktop in points (a display's bounds, its usable part).
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // The smallest window whose picture stays legible (9:16, points).
    static constexpr int kMinWidth = 270, kMinHeight = 480;

    int x = 0, y = 0;  // the frame's top left corner, where a window manager places it
    int width = 0, height = 0;
    bool hasPosition = false;  // false: centred on the display
    bool fullscreen = false;

    // The first window on a display with that usable area.
    static WindowPlacement fitting(const Area& usable);
    // A kept placement made safe for the displays there are now.
    static WindowPlacement restored(WindowPlacement kept, const std::vector<Area>& displays, const Area& usable);

    // The kept placement, or nothing when there is none; a damaged file is reported in error.
    static std::optional<WindowPlacement> load(const std::filesystem::path& file, std::string& error);
    bool save(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace tarvo
