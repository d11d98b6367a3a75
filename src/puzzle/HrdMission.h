#pragma once
// The level file: one JSON level record per line, line k is level k. Lines are parsed only when
// their level is started; a bad line gives an error naming the line and the fault.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/BlockLogic.h"

namespace tarvo {

struct HrdBlock {
    int32_t x = 0;
    int32_t y = 0;
    int32_t tx = 0;
    int32_t ty = 0;
    int32_t tp = 0;
};

struct HrdMission {
    int32_t width = 0;
    int32_t height = 0;
    int32_t best = 0;
    std::optional<std::vector<HrdBlock>> blocks;  // nothing when the line has no "blocks"
};

// One level ready to play, or what is wrong with its line.
struct LevelResult {
    std::optional<BlockLogic::Layout> layout;  // best already set to the line's best - 1
    int32_t bestStep = 0;                       // best - 1
    std::string error;                          // empty on success
    bool ok() const { return layout.has_value(); }
};

class LevelFile {
public:
    LevelFile() = default;
    explicit LevelFile(std::string_view text) { parseLevelData(text); }

    // Splits the text at line feeds (only there; a carriage return stays part of its line).
    void parseLevelData(std::string_view text);
    size_t lineCount() const { return lines_.size(); }
    const std::string& line(size_t k) const { return lines_[k]; }

    // Level k's initial layout. Fails for a level past the last line, a line that is not a JSON
    // object, lacks "blocks", or breaks the layout conventions.
    LevelResult level(int64_t k) const;

    // Parses one line without checking the conventions; error set on failure.
    static std::optional<HrdMission> parseMission(std::string_view line, std::string& error);
    // The layout of a parsed line (blocks in order, best set to best - 1).
    static BlockLogic::Layout toLayout(const HrdMission& m);
    // Empty when the layout keeps the conventions: every block of type 1-4 inside the board, no
    // overlap, the first block and only it a target, the target horizontal and its goal in its own
    // row at the board's right edge; otherwise the fault.
    static std::string conventionError(const BlockLogic::Layout& layout);
    // A whole line: parse, convert and check. The error does not name the line.
    static LevelResult fromLine(std::string_view line);
    // The line format of a layout, with the given best.
    static std::string toLine(const BlockLogic::Layout& layout, int32_t best);

private:
    std::vector<std::string> lines_;
};

}  // namespace tarvo
