/*
 * Builds command-line parsers from chained rows and checks what they read, refuse and print. A row
 * ties a name to a variable of the caller, with its limits and description; parsing writes
 * accepted values into these variables and leaves the others at their initial values. The same
 * rows also yield the error messages, the help, the usage line and the manual page, so a changed
 * description or limit shows up in several tests. Rows have to be added before parse(), and
 * given(), helpAsked() and manAsked() are asked after it.
 */
#include "platform/OptionParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// One parser of every kind of row, as the programs build theirs.
struct Line {
    bool quiet = false;
    std::string file, name;
    int port = 8443;
    uint64_t seed = 0;
    double seconds = 5;
    // -1 lies outside the accepted 0 to 99, so an element that was never written can be told from
    // a parsed one.
    int level[3] = {-1, -1, -1};
    std::string day;
    OptionParser opts{"prog", "a test program"};

    Line() {
        // Each required() applies to the row just before it, here --name, so its place in the
        // chain matters. The custom row captures this: a copied Line would still write day into
        // the Line it was copied from.
        opts.flag("--quiet", quiet, "say less")
            .text("--name", name, "NAME", "a name")
            .required()
            .integer("--port", port, 0, 65535, "N", "a port")
            .integer("--seed", seed, uint64_t(0), std::numeric_limits<uint64_t>::max(), "S", "a seed")
            .number("--seconds", seconds, 0.1, 3600, "S", "a time")
            .integers("--level", level, 0, 99, {"C", "M", "K"}, "a level")
            .custom("--day", "DAY", "a weekday",
                    [this](const std::string& v, std::string& why) {
                        // The handler supplies only the end of the message; the parser puts the
                        // option's name in front, giving "--day needs mon or tue".
                        if (v != "mon" && v != "tue") {
                            why = "needs mon or tue";
                            return false;
                        }
                        day = v;
                        return true;
                    })
            .positional(file, "FILE", "a file");
    }
};

TEST(OptionParserTest, ReadsEveryKindOfRowAndKeepsDefaultsOfTheOthers) {
    Line l;
    std::string error;
    // The seed is 2^64 - 1, the largest value its row accepts. --level takes the next three
    // arguments, and in.txt, standing between options, goes to the positional row.
    ASSERT_TRUE(l.opts.parse({"--name", "ann", "--quiet", "in.txt", "--seed", "18446744073709551615", "--level", "1",
                              "2", "3", "--seconds", "0.5", "--day", "tue"},
                             error))
        << error;
    EXPECT_TRUE(l.quiet);
    EXPECT_EQ(l.name, "ann");
    EXPECT_EQ(l.file, "in.txt");
    EXPECT_EQ(l.seed, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(l.level[0], 1);
    EXPECT_EQ(l.level[2], 3);
    EXPECT_DOUBLE_EQ(l.seconds, 0.5);
    EXPECT_EQ(l.day, "tue");
    EXPECT_EQ(l.port, 8443);  // not given: the default stays
    EXPECT_TRUE(l.opts.given("--seed"));
    EXPECT_FALSE(l.opts.given("--port"));
    // A positional has no dashes, so it is looked up by its value name.
    EXPECT_TRUE(l.opts.given("FILE"));
}

TEST(OptionParserTest, RefusesBadLinesNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        // A part of the expected message, not necessarily all of it.
        std::string error;
    };
    // Most cases pass --name so that the missing required option is not what gets reported.
    // Several values sit just past a limit: 65536 is one above the highest port,
    // 18446744073709551616 is 2^64 and no longer fits the seed, and 1e999 is too large for a
    // double.
    const Case cases[] = {
        {{"--name", "a", "--port", "65536"}, "--port needs a whole number from 0 to 65535, not \"65536\""},
        {{"--name", "a", "--port", "-1"}, "--port needs a whole number from 0 to 65535"},
        {{"--name", "a", "--port", "80x"}, "not \"80x\""},
        {{"--name", "a", "--port", ""}, "--port needs a whole number"},
        {{"--name", "a", "--seed", "-1"}, "--seed needs a whole number"},
        {{"--name", "a", "--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--name", "a", "--seconds", "0.05"}, "--seconds needs a number from 0.1 to 3600"},
        {{"--name", "a", "--seconds", "nan"}, "--seconds needs a number"},
        {{"--name", "a", "--seconds", "1e999"}, "--seconds needs a number"},
        {{"--name", "a", "--level", "1", "2"}, "--level needs C M K"},
        {{"--name", "a", "--level", "1", "x", "3"}, "--level M needs a whole number from 0 to 99"},
        {{"--name", "a", "--day", "sun"}, "--day needs mon or tue"},
        {{"--name"}, "--name needs NAME"},
        {{"--name", "a", "--name", "b"}, "--name is given twice"},
        {{"--name", "a", "--colour", "red"}, "unknown option --colour"},
        {{"--name", "a", "one", "two"}, "unexpected argument \"two\""},
        {{"--quiet"}, "--name is needed"},
    };
    for (const Case& c : cases) {
        // A new Line for each case, so that no value or given option carries over from the case
        // before.
        Line l;
        std::string error;
        EXPECT_FALSE(l.opts.parse(c.args, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        EXPECT_EQ(l.port, 8443) << c.error;  // a refused line changes no other default
    }
}

TEST(OptionParserTest, HelpIsAskedWithoutTheNeededOptions) {
    Line l;
    std::string error;
    // This succeeds although --name is required and absent, so a true result does not mean the
    // required values are there; helpAsked() has to be checked before they are used.
    ASSERT_TRUE(l.opts.parse({"--help"}, error)) << error;
    EXPECT_TRUE(l.opts.helpAsked());
    const std::string help = l.opts.help();
    EXPECT_NE(help.find("prog: a test program"), std::string::npos);
    EXPECT_NE(help.find("--port N"), std::string::npos);
    // The range is not part of the description "a port"; it is added from the row's limits.
    EXPECT_NE(help.find("a port (0 to 65535)"), std::string::npos);
    EXPECT_NE(help.find("a level (each 0 to 99)"), std::string::npos);
}

// The manual page is made from the same rows as the help: every row with its range, in roff
// that shows hyphens and backslashes as typed and never reads text as a request.
TEST(OptionParserTest, ManPageListsEveryRowEscapedForRoff) {
    Line l;
    // The text starts with a dot, which roff would take for a request, and holds a single
    // backslash and a hyphen. On the page these become \&. and \e and \-, and the empty line
    // becomes .PP.
    l.opts.manual(8, {{"Files", ".hidden \\ and -x\n\nthe second paragraph"}});
    std::string error;
    ASSERT_TRUE(l.opts.parse({"--help-man"}, error)) << error;
    EXPECT_TRUE(l.opts.helpAsked());
    // Both flags are set for --help-man, so helpAsked() alone cannot tell the page from the plain
    // help.
    EXPECT_TRUE(l.opts.manAsked());
    const std::string page = l.opts.manPage();
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(page.rfind(".TH PROG 8 \"\" \"Tarvo\" \"System Administration\"\n.SH NAME\nprog \\- a test program\n", 0),
              0u) << page;
    for (const char* piece : {".SH SYNOPSIS\n.B prog\n[\\-\\-quiet]\n\\-\\-name NAME\n",
                              ".TP\n\\fB\\-\\-port\\fR \\fIN\\fR\na port (0 to 65535).\n",
                              "\\fB\\-\\-level\\fR \\fIC\\fR \\fIM\\fR \\fIK\\fR\na level (each 0 to 99).\n",
                              "\\fB\\-\\-name\\fR \\fINAME\\fR\na name, needed.\n", "\\fIFILE\\fR\na file.\n",
                              ".SH FILES\n\\&.hidden \\e and \\-x\n.PP\nthe second paragraph\n"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece << "\nin\n" << page;
}

TEST(OptionParserTest, ManPageOfCommandsHasASubsectionEach) {
    std::string file;
    int runs = 9;
    OptionParser solve("tool solve", "solves"), bench("tool bench", "times");
    // Only this parser is given a "See also" section, yet it appears once for the whole page, as a
    // top-level heading.
    solve.manual(1, {{"See also", "other(1)"}}).positional(file, "FILE", "levels");
    bench.integer("--runs", runs, 1, 99, "N", "runs");
    const std::string page = OptionParser::manPage("tool", "the tool", {&solve, &bench});
    EXPECT_EQ(page.rfind(".TH TOOL 1 ", 0), 0u) << page;
    const size_t s = page.find(".SS tool solve\nsolves\n.PP\n.B tool solve\n[FILE]\n");
    const size_t b = page.find(".SS tool bench\ntimes\n.PP\n.B tool bench\n[\\-\\-runs N]\n");
    ASSERT_NE(s, std::string::npos) << page;
    ASSERT_NE(b, std::string::npos) << page;
    // The subsections follow the order of the list passed to manPage().
    EXPECT_LT(s, b);
    EXPECT_NE(page.find(".SH SEE ALSO\nother(1)\n"), std::string::npos) << page;
    EXPECT_EQ(page.find(".SH OPTIONS"), std::string::npos) << "a command's options stay in its subsection";
}

TEST(OptionParserTest, UsageListsEveryRowAndWrapsUnderTheProgram) {
    Line l;
    const std::string usage = l.opts.usage();
    EXPECT_EQ(usage.rfind("usage: prog [--quiet] --name NAME [--port N]", 0), 0u) << usage;
    EXPECT_NE(usage.find("[--level C M K]"), std::string::npos);
    EXPECT_NE(usage.find("[FILE]"), std::string::npos);
    // Walks the lines that end in a newline; start is 0 only for the first one. "usage: prog" is
    // 11 characters long, so a continuation line has 11 spaces and then " [", which puts its first
    // option right under the first option of the opening line.
    size_t start = 0;
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = usage.substr(start, end - start);
        EXPECT_LE(line.size(), 100u) << line;
        if (start > 0) {
            EXPECT_EQ(line.rfind(std::string(11, ' ') + " [", 0), 0u) << line;
        }
    }
}

TEST(OptionParserTest, RepeatedPositionalTakesEveryFurtherValue) {
    std::string out;
    std::vector<std::string> pictures;
    int columns = 6;
    OptionParser opts("sheet", "");
    opts.positional(out, "OUT", "the sheet")
        .required()
        .integer("--columns", columns, 1, 64, "N", "pictures per row")
        .positionals(pictures, "PICTURE", "one picture")
        .required();
    std::string error;
    // The first free argument fills OUT and the later ones gather in pictures in order, even with
    // --columns 2 between them.
    ASSERT_TRUE(opts.parse({"s.png", "a.png", "--columns", "2", "b.png"}, error)) << error;
    EXPECT_EQ(out, "s.png");
    EXPECT_EQ(pictures, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(columns, 2);
    // Options are listed before positionals, although --columns was added after OUT.
    EXPECT_EQ(opts.usage(), "usage: sheet [--columns N] OUT PICTURE...\n");
    OptionParser again("sheet", "");
    std::string out2;
    std::vector<std::string> none;
    again.positional(out2, "OUT", "").required().positionals(none, "PICTURE", "").required();
    // OUT takes the only value, which leaves none for PICTURE: a required repeated row needs at
    // least one.
    EXPECT_FALSE(again.parse({"s.png"}, error));
    EXPECT_EQ(error, "PICTURE is needed");
}

}  // namespace
}  // namespace tarvo
