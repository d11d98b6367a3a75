/*
 * Turns level lines into checked layouts and writes layouts back as lines. Loading only stores the
 * split text. Asking for a level sends its line through parsing, a check of board size and best,
 * conversion to a layout and the convention check, in that order, and the first fault ends the
 * run. Faults travel as text in the result, and each outer step puts its own context in front,
 * first the block's index and then the level's number.
 */
#include "puzzle/HrdMission.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "puzzle/StateSearch.h"

namespace tarvo {

namespace {

using json = nlohmann::json;

// A key that is missing reads as 0; a present key must be an integer in int32 range.
bool readInt(const json& obj, const char* key, int32_t& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        out = 0;
        return true;
    }
    // Both signed and unsigned JSON integers pass this test. A number written as 3.0 is stored as
    // a float and is refused, and so is a key that is present but null.
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    int64_t v = it->get<int64_t>();
    // The unsigned case must come before the signed range test. The value 18446744073709551615
    // turns into -1 in v, which would pass as an ordinary int32.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = int32_t(v);
    return true;
}

}  // namespace

void LevelFile::parseLevelData(std::string_view text) {
    lines_.clear();
    size_t start = 0;
    while (true) {
        size_t lf = text.find('\n', start);
        // The rest after the last line feed is stored even when it is empty. A text of two lines
        // that ends in a line feed therefore gives three entries, and an empty text gives one.
        if (lf == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

std::optional<HrdMission> LevelFile::parseMission(std::string_view line, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next test catches.
    json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    HrdMission m;
    if (!readInt(j, "width", m.width, error) || !readInt(j, "height", m.height, error) ||
        !readInt(j, "best", m.best, error))
        return std::nullopt;
    auto it = j.find("blocks");
    // An empty array passes here and is refused later by conventionError.
    if (it == j.end() || it->is_null()) {
        error = "no \"blocks\"";
        return std::nullopt;
    }
    if (!it->is_array()) {
        error = "\"blocks\" is not an array";
        return std::nullopt;
    }
    std::vector<HrdBlock> blocks;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& b = (*it)[i];
        if (!b.is_object()) {
            error = "block " + std::to_string(i) + " is not an object";
            return std::nullopt;
        }
        // A block without "tx" reads it as 0, and any value from 0 up marks a target. Blocks other
        // than the first must therefore state a negative "tx", or conventionError reports a second
        // target.
        HrdBlock hb;
        std::string e;
        if (!readInt(b, "x", hb.x, e) || !readInt(b, "y", hb.y, e) || !readInt(b, "tx", hb.tx, e) ||
            !readInt(b, "ty", hb.ty, e) || !readInt(b, "tp", hb.tp, e)) {
            error = "block " + std::to_string(i) + ": " + e;
            return std::nullopt;
        }
        blocks.push_back(hb);
    }
    m.blocks = std::move(blocks);
    return m;
}

BlockLogic::Layout LevelFile::toLayout(const HrdMission& m) {
    std::vector<BlockLogic::Block> blocks;
    if (m.blocks) {
        // The type is cast unchecked. The enum has a fixed underlying type, so a value such as 9
        // survives the cast and conventionError can name it.
        for (const HrdBlock& b : *m.blocks)
            blocks.emplace_back(BlockLogic::BlockType(b.tp), b.x, b.y, b.tx, b.ty);
    }
    BlockLogic::Layout lay(blocks, m.width, m.height);
    // The subtraction runs in 64 bits because this method can be called without the check that
    // best is at least 1. A best of 12 gives 11, and the lowest int32 stays as it is instead of
    // overflowing.
    lay.best = int32_t(std::max<int64_t>(int64_t(m.best) - 1, std::numeric_limits<int32_t>::min()));
    return lay;
}

namespace {

std::string boardError(int32_t width, int32_t height) {
    // The smallest width is 2 because a board one cell wide cannot hold a horizontal target.
    if (width < 2 || height < 1 || width > 8 || height > 8)
        return "board " + std::to_string(width) + " x " + std::to_string(height) + " is outside 2 x 1 to 8 x 8";
    return {};
}

}  // namespace

// The order of the checks matters: the size and type tests come first, then bounds and overlap,
// and the target rules last. Reading blocks[0] relies on the earlier test for an empty list.
std::string LevelFile::conventionError(const BlockLogic::Layout& lay) {
    if (std::string e = boardError(lay.width, lay.height); !e.empty()) return e;
    if (lay.blocks.empty()) return "no blocks";
    for (size_t i = 0; i < lay.blocks.size(); ++i) {
        int tp = int(lay.blocks[i].blockType);
        // checkLayout accepts type 0 as a block that covers nothing, so it has to be refused here.
        if (tp < 1 || tp > 4) return "block " + std::to_string(i) + " has type " + std::to_string(tp) + ", not 1-4";
    }
    std::string e = StateSearch::checkLayout(lay);
    if (!e.empty()) return e;
    const BlockLogic::Block& t = lay.blocks[0];
    if (t.targetX < 0) return "the first block is not the target (tx < 0)";
    for (size_t i = 1; i < lay.blocks.size(); ++i)
        if (lay.blocks[i].targetX >= 0)
            return "block " + std::to_string(i) + " is a second target (tx >= 0; other blocks need \"tx\":-1)";
    if (!BlockLogic::isHorizontal(t.blockType)) return "the target block is not horizontal";
    int len = BlockLogic::lengthOf(t.blockType);
    if (t.targetY != t.y) return "the target's goal row " + std::to_string(t.targetY) + " is not its row " + std::to_string(t.y);
    // The goal column is that of the target's left cell. On a board 6 wide, a target of two cells
    // must have its goal at column 4, so that it ends on columns 4 and 5.
    if (t.targetX != lay.width - len)
        return "the target's goal column " + std::to_string(t.targetX) + " is not at the right edge (" +
               std::to_string(lay.width - len) + ")";
    return {};
}

LevelResult LevelFile::fromLine(std::string_view line) {
    LevelResult r;
    std::optional<HrdMission> m = parseMission(line, r.error);
    if (!m) return r;
    // The size and the best are checked before anything is built from them.
    r.error = boardError(m->width, m->height);
    if (r.error.empty() && m->best < 1)
        r.error = "\"best\" is " + std::to_string(m->best) + "; a level's best is at least 1";
    if (!r.error.empty()) return r;
    BlockLogic::Layout lay = toLayout(*m);
    r.error = conventionError(lay);
    if (!r.error.empty()) return r;
    r.bestStep = lay.best;
    r.layout = std::move(lay);
    return r;
}

LevelResult LevelFile::level(int64_t k) const {
    if (k < 0 || size_t(k) >= lines_.size()) {
        LevelResult r;
        r.error = "level " + std::to_string(k) + ": no such line (the level file has " +
                  std::to_string(lines_.size()) + ")";
        return r;
    }
    LevelResult r = fromLine(lines_[size_t(k)]);
    if (!r.ok()) r.error = "level " + std::to_string(k) + ": " + r.error;
    return r;
}

// The given best is written unchanged, while a loaded layout holds one less. A line with best 12
// loads as 11, so 12 must be passed to get the same value back.
std::string LevelFile::toLine(const BlockLogic::Layout& lay, int32_t best) {
    // Keys in the order the level files have always used.
    std::string s = "{\"width\":" + std::to_string(lay.width) + ",\"height\":" + std::to_string(lay.height) +
                    ",\"best\":" + std::to_string(best) + ",\"blocks\":[";
    for (size_t i = 0; i < lay.blocks.size(); ++i) {
        const BlockLogic::Block& b = lay.blocks[i];
        if (i) s += ",";
        s += "{\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) + ",\"tx\":" +
             std::to_string(b.targetX) + ",\"ty\":" + std::to_string(b.targetY) + ",\"tp\":" +
             std::to_string(int32_t(b.blockType)) + "}";
    }
    return s + "]}";
}

}  // namespace tarvo
