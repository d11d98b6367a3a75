/*
 * Checks how a line of JSON becomes a puzzle board and how a bad line is refused. LevelFile splits
 * a text into lines, level(i) converts one of them and puts its number before the fault, and
 * fromLine converts a lone string. parseMission, toLayout and toLine are also called on their own,
 * so that reading, building and writing are tested apart. A refused line shows up as a result that
 * is not ok and carries an error text; nothing is expected to throw.
 */
#include <gtest/gtest.h>

#include "TestBoards.h"
#include "puzzle/HrdMission.h"

#include <limits>

namespace tarvo {
namespace {

using namespace testboards;

// Type 3 is an H2 and type 2 a V3; tx and ty of -1 mark a block without a goal. Spacing and key
// order matter here, because the round trip compares the output of toLine with this text character
// by character.
const char* kExample =
    R"({"width":6,"height":6,"best":6,"blocks":[{"x":0,"y":3,"tx":4,"ty":3,"tp":3},{"x":4,"y":1,"tx":-1,"ty":-1,"tp":2}]})";

TEST(LevelFile, SplitsAtLineFeedsOnly) {
    LevelFile f(std::string(kExample) + "\r\n" + kExample + "\n");
    // Two line feeds make three lines: the final one still opens a new, empty line.
    ASSERT_EQ(f.lineCount(), 3u);
    EXPECT_EQ(f.line(0).back(), '\r');
    EXPECT_TRUE(f.line(2).empty());
    // The carriage return is harmless to the reader; the empty last line is no level.
    EXPECT_TRUE(f.level(0).ok()) << f.level(0).error;
    EXPECT_TRUE(f.level(1).ok());
    EXPECT_FALSE(f.level(2).ok());
}

TEST(LevelFile, ConvertsALine) {
    LevelFile f(kExample);
    LevelResult r = f.level(0);
    ASSERT_TRUE(r.ok()) << r.error;
    const Layout& l = *r.layout;
    EXPECT_EQ(l.width, 6);
    EXPECT_EQ(l.height, 6);
    // The file's count is one higher than the number of steps: best 6 in the text becomes 5 here,
    // and toLine is handed 5 + 1 to get the 6 back.
    EXPECT_EQ(l.best, 5);
    EXPECT_EQ(r.bestStep, 5);
    ASSERT_EQ(l.blocks.size(), 2u);
    EXPECT_EQ(l.blocks[0], target(BT::H2, 0, 3, 4, 3));
    EXPECT_EQ(l.blocks[1], block(BT::V3, 4, 1));
    // The V3 at (4, 1) covers rows 1 to 3 of column 4, so the grid holds its type at (4, 3).
    EXPECT_EQ(l.signs.at(4, 3), int(BT::V3));
    // The round trip writes the same line.
    EXPECT_EQ(LevelFile::toLine(l, l.best + 1), kExample);
}

TEST(LevelFile, KeyOrderExtraKeysAndDefaults) {
    std::string err;
    // Keys are found by name, whatever their order, and the unknown "colour" and "name" are
    // ignored.
    auto m = LevelFile::parseMission(
        R"({"blocks":[{"tp":3,"ty":1,"tx":4,"y":1,"x":0,"colour":"red"}],"best":1,"height":3,"width":6,"name":"x"})", err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->width, 6);
    EXPECT_EQ(m->best, 1);
    EXPECT_EQ(LevelFile::toLayout(*m).best, 0);  // best 1: a best step count of 0
    // A block without tx and ty reads as a target with goal (0, 0).
    auto n = LevelFile::parseMission(R"({"width":6,"height":6,"best":2,"blocks":[{"x":1,"y":0,"tp":1}]})", err);
    ASSERT_TRUE(n);
    Layout l = LevelFile::toLayout(*n);
    EXPECT_EQ(l.blocks[0].targetX, 0);
    EXPECT_EQ(l.blocks[0].targetY, 0);
    // (0, 0) is a real goal, unlike (-1, -1), so this block counts as the target.
    EXPECT_EQ(l.targetIndex(), 0);
}

TEST(LevelFile, BadLinesNameTheirFault) {
    // A valid H2 target on (0, 2) and (1, 2). Cases that add a faulty second block after it can
    // only fail because of that block.
    const std::string t = R"({"x":0,"y":2,"tx":4,"ty":2,"tp":3})";
    auto line = [](const std::string& blocks) {
        return R"({"width":6,"height":6,"best":5,"blocks":[)" + blocks + "]}";
    };
    struct Case {
        std::string line;
        // Part of the expected message; empty means the line must be accepted.
        std::string fault;
    };
    // Some accepted lines sit beside refused ones to pin a limit. A V2 at y 4 ends in row 5, the
    // last one, while y 5 leaves the board. An H3 with its goal at column 3 reaches the right edge
    // (3 + 3 = 6), but an H2 with that goal stops one column short (3 + 2 = 5).
    const Case cases[] = {
        {"{\"width\":6,", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"width":6,"height":6,"best":5})", "no \"blocks\""},
        {R"({"width":6,"height":6,"best":5,"blocks":7})", "not an array"},
        {R"({"width":"6","height":6,"best":5,"blocks":[]})", "\"width\" is not an integer"},
        {R"({"width":6,"height":6,"best":5,"blocks":[{"x":99999999999,"y":2,"tx":4,"ty":2,"tp":3}]})", "out of range"},
        {line(""), "no blocks"},
        {line(t + R"(,{"x":5,"y":4,"tx":-1,"ty":-1,"tp":1})"), ""},  // a valid one among the bad
        {line(t + R"(,{"x":5,"y":5,"tx":-1,"ty":-1,"tp":1})"), "leaves the board"},
        {line(t + R"(,{"x":-1,"y":0,"tx":-1,"ty":-1,"tp":3})"), "leaves the board"},
        {line(t + R"(,{"x":1,"y":1,"tx":-1,"ty":-1,"tp":2})"), "overlap"},
        {line(t + R"(,{"x":0,"y":0,"tx":-1,"ty":-1,"tp":5})"), "type 5"},
        {line(t + R"(,{"x":0,"y":0,"tx":-1,"ty":-1,"tp":0})"), "type 0"},
        {line(R"({"x":0,"y":0,"tx":-1,"ty":-1,"tp":1},)" + t), "not the target"},
        {line(t + R"(,{"x":0,"y":0,"tp":1})"), "second target"},
        {line(R"({"x":0,"y":0,"tx":0,"ty":4,"tp":1})"), "not horizontal"},
        {line(R"({"x":0,"y":2,"tx":3,"ty":2,"tp":3})"), "right edge"},
        {line(R"({"x":0,"y":2,"tx":3,"ty":2,"tp":4})"), ""},
        {line(R"({"x":0,"y":2,"tx":4,"ty":3,"tp":3})"), "goal row"},
        {R"({"width":0,"height":6,"best":5,"blocks":[]})", "board 0 x 6"},
        {R"({"width":9,"height":6,"best":5,"blocks":[]})", "board 9 x 6"},
        // Extreme numbers: refused before anything is built from them.
        {R"({"width":-6,"height":6,"best":5,"blocks":[{"x":0,"y":2,"tx":4,"ty":2,"tp":3}]})", "board -6 x 6"},
        {R"({"width":6,"height":-2147483648,"best":5,"blocks":[]})", "board 6 x -2147483648"},
        {R"({"width":2000000,"height":2000000,"best":5,"blocks":[]})", "board 2000000 x 2000000"},
        {R"({"width":6,"height":6,"best":-2147483648,"blocks":[{"x":0,"y":2,"tx":4,"ty":2,"tp":3}]})",
         "\"best\" is -2147483648"},
        {R"({"width":6,"height":6,"best":0,"blocks":[{"x":0,"y":2,"tx":4,"ty":2,"tp":3}]})", "at least 1"},
        {R"({"width":6,"height":6,"blocks":[{"x":0,"y":2,"tx":4,"ty":2,"tp":3}]})", "at least 1"},
        {line(t + R"(,{"x":2147483647,"y":0,"tx":-1,"ty":-1,"tp":4})"), "leaves the board"},
        {line(t + R"(,{"x":0,"y":2147483646,"tx":-1,"ty":-1,"tp":2})"), "leaves the board"},
        {line(t + R"(,{"x":-2147483648,"y":0,"tx":-1,"ty":-1,"tp":3})"), "leaves the board"},
    };
    for (const Case& c : cases) {
        LevelResult r = LevelFile::fromLine(c.line);
        if (c.fault.empty()) {
            EXPECT_TRUE(r.ok()) << c.line << ": " << r.error;
        } else {
            EXPECT_FALSE(r.ok()) << c.line;
            EXPECT_NE(r.error.find(c.fault), std::string::npos) << c.line << " gave: " << r.error;
        }
    }
}

TEST(LevelFile, LayoutsFromExtremeNumbersAreBuiltWithoutFault) {
    // toLayout converts without checking; it must still neither throw nor overflow.
    HrdMission m;
    m.width = -3;
    m.height = 2000000000;
    m.best = std::numeric_limits<int32_t>::min();
    // The type 2 block, three cells tall, would end in row 2147483648, one past the int32_t
    // maximum.
    m.blocks = std::vector<HrdBlock>{{2147483647, 2147483647, 0, 0, 4}, {0, 2147483646, -1, -1, 2}};
    Layout l = LevelFile::toLayout(m);
    // Taking one off, as for other counts, would overflow here, so the smallest value stays as it
    // is.
    EXPECT_EQ(l.best, std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(l.signs.cells().empty());
    EXPECT_TRUE(l.Equals(l.clone()));
    EXPECT_NE(LevelFile::conventionError(l), "");

    LevelFile f(R"({"width":-1,"height":6,"best":5,"blocks":[]})");
    EXPECT_EQ(f.level(0).error, "level 0: board -1 x 6 is outside 2 x 1 to 8 x 8");
}

TEST(LevelFile, LevelNumberOutsideTheFile) {
    LevelFile f(std::string(kExample) + "\nnot json");
    EXPECT_EQ(f.level(5).error, "level 5: no such line (the level file has 2)");
    // Level numbers are signed, so a negative one has to be refused too.
    EXPECT_FALSE(f.level(-1).ok());
    EXPECT_EQ(f.level(1).error, "level 1: not valid JSON");
}

}  // namespace
}  // namespace tarvo
