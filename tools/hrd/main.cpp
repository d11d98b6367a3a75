// hrd: the puzzle tool. Solves, hashes, checks, generates, draws and times level lines.
//   hrd solve [FILE]      hrd hash [FILE]      hrd check FILE      hrd show [FILE]
//   hrd generate --width W --height H --h N --v N --t N [--seed S] [--count K]
//   hrd bench [FILE] [--runs N]
//   hrd levelset --hard FILE [--seed S] [--tries N]   (the game's level set, see README)
// Every command reads level lines from FILE or standard input, skips empty lines and answers
// one line per level line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSet.h"
#include "platform/OptionParser.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"
#include "puzzle/LayoutIndex.h"
#include "puzzle/LayoutOpt.h"
#include "puzzle/SearchWorkspace.h"
#include "puzzle/StateSearch.h"

using namespace tarvo;
using Layout = BlockLogic::Layout;

namespace {

// The options of each command, read into one struct; the usage lists every command's line.
struct Args {
    // Left empty, it makes readLines take standard input, the same as "-" does.
    std::string file;
    int runs = 9;
    int width = 0, height = 0, h = 0, v = 0, t = 0, count = 1;
    uint64_t seed = 0;
};

// What each command does, as its manual page says it.
std::string commandSummary(const std::string& cmd) {
    if (cmd == "solve") return "prints each level's shortest solution: its length and its moves, or none";
    if (cmd == "hash") return "prints each level's two hashes (the layout's and the one blind to equal pieces)";
    if (cmd == "check") return "checks a level file line by line: its form, its best against the shortest "
                               "solution, duplicates";
    if (cmd == "show") return "draws each level as letters, the target's exit marked";
    if (cmd == "generate") return "makes random solvable levels of a size and a set of pieces";
    if (cmd == "bench") return "times solving each level, the median of several runs";
    // An unlisted name gets an empty summary rather than an error; main turns such names away
    // before it builds a parser.
    return "";
}

// Binds the options to the fields of `a`, which parse() fills later. So `a` must outlive the
// parser and stay where it is. A name other than "generate" falls into the branch that reads a
// file.
OptionParser commandParser(const std::string& cmd, Args& a) {
    OptionParser p("hrd " + cmd, commandSummary(cmd));
    if (cmd == "generate") {
        p.integer("--width", a.width, 2, 8, "W", "board width").required()
            .integer("--height", a.height, 1, 8, "H", "board height").required()
            .integer("--h", a.h, 1, 64, "N", "horizontal pieces, the target the first").required()
            .integer("--v", a.v, 0, 64, "N", "vertical pieces").required()
            .integer("--t", a.t, 0, 64, "N", "pieces of one cell").required()
            .integer("--seed", a.seed, uint64_t(0), std::numeric_limits<uint64_t>::max(), "S",
                     "seed of the generator; default: from the clock")
            .integer("--count", a.count, 1, 1000000, "K", "levels to make; default 1");
    } else {
        p.positional(a.file, "FILE", "level lines (- or nothing: standard input)");
        // Applies to the positional just added, so it has to come straight after it.
        if (cmd == "check") p.required();
        if (cmd == "bench") p.integer("--runs", a.runs, 1, 100000, "N", "runs per level; the median is shown");
    }
    return p;
}

// The names main accepts for the shared Args path. A new command needs an entry here, a summary,
// its options in commandParser and a call in main. levelset stays out because it has its own
// options struct and parser.
const char* const kCommands[] = {"solve", "hash", "check", "show", "generate", "bench"};

// Prints to standard error and returns 2, which sets a wrong call apart from the 1 of a failed
// run. `a` and `o` are only there for the parsers to bind to; nothing is parsed into them.
int usage() {
    Args a;
    for (const char* cmd : kCommands) std::cerr << commandParser(cmd, a).usage();
    hrd::LevelSetOptions o;
    std::cerr << hrd::levelSetParser(o).usage();
    return 2;
}

// Reads all lines of FILE ("-" or nothing: standard input). Lines end at line feeds.
bool readLines(const std::string& file, std::vector<std::string>& out) {
    // Declared outside the if because `in` may point to it until the last line is read.
    std::ifstream f;
    std::istream* in = &std::cin;
    if (!file.empty() && file != "-") {
        // Binary mode leaves a carriage return before the line feed in the string, which is why
        // blank() counts "\r" as white space.
        f.open(file, std::ios::binary);
        if (!f) {
            std::cerr << "hrd: cannot read " << file << "\n";
            return false;
        }
        in = &f;
    }
    std::string line;
    while (std::getline(*in, line)) out.push_back(line);
    return true;
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r") == std::string::npos;
}

// Works on its own copy of the layout. The path begins with the given layout, so a solution of n
// moves has n + 1 entries; nullopt means there is none.
std::optional<std::vector<Layout>> solve(const Layout& l) {
    BlockLogic logic;
    logic.init(std::make_shared<Layout>(l));
    return logic.findSolution();
}

// "i:+1" / "i:-1" for each step of a path.
std::string moves(const std::vector<Layout>& path) {
    std::string s;
    for (size_t k = 1; k < path.size(); ++k) {
        // One block moves per step, so the first one that differs settles it. A block slides along
        // one axis, so the sum of both differences carries its direction: x from 3 to 2 gives d =
        // -1 and, for block 2, the text " 2:-1".
        for (size_t i = 0; i < path[k].blocks.size(); ++i) {
            const auto& a = path[k - 1].blocks[i];
            const auto& b = path[k].blocks[i];
            int d = (b.x - a.x) + (b.y - a.y);
            if (d != 0) {
                s += " " + std::to_string(i) + (d > 0 ? ":+1" : ":-1");
                break;
            }
        }
    }
    return s;
}

// Runs `f` on every non-empty line; a bad line prints "error: ..." and makes the status 1.
int eachLevel(const std::string& file, const std::function<void(const Layout&)>& f) {
    // All input is read before the first answer, so on standard input nothing is printed until it
    // ends. Blank lines get no answer: the nth answer belongs to the nth line that is not blank.
    std::vector<std::string> lines;
    if (!readLines(file, lines)) return 1;
    int status = 0;
    for (const std::string& line : lines) {
        if (blank(line)) continue;
        LevelResult r = LevelFile::fromLine(line);
        if (!r.ok()) {
            std::cout << "error: " << r.error << "\n";
            status = 1;
            // A bad line doesn't stop the run; the later levels are still answered, and the status
            // stays 1.
            continue;
        }
        f(*r.layout);
    }
    return status;
}

int cmdSolve(const std::string& file) {
    // Each move brings its own leading space, so the count needs no separator. A path of four
    // layouts prints 3 and then three moves.
    return eachLevel(file, [](const Layout& l) {
        auto p = solve(l);
        if (!p)
            std::cout << "none\n";
        else
            std::cout << (p->size() - 1) << moves(*p) << "\n";
    });
}

int cmdHash(const std::string& file) {
    return eachLevel(file, [](const Layout& l) { std::cout << l.hash << " " << l.uhash << "\n"; });
}

// The letter follows the block's index, which is also the number solve prints: "0:+1" there moves
// the piece drawn as A here. Boards can hold 64 pieces, so indices 62 and up share '#'.
char letter(size_t i) {
    static const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return i < 62 ? kLetters[i] : '#';
}

int cmdShow(const std::string& file) {
    return eachLevel(file, [](const Layout& l) {
        // Indexed as rows[y][x], with '.' for a free cell. The writes below are not range-checked
        // and rely on every block lying inside the board.
        std::vector<std::string> rows(size_t(l.height), std::string(size_t(l.width), '.'));
        for (size_t i = 0; i < l.blocks.size(); ++i) {
            const auto& b = l.blocks[i];
            int len = BlockLogic::lengthOf(b.blockType);
            bool v = BlockLogic::isVertical(b.blockType);
            for (int k = 0; k < len; ++k) rows[size_t(v ? b.y + k : b.y)][size_t(v ? b.x : b.x + k)] = letter(i);
        }
        // Block 0 is the target by convention, so its targetY alone decides which row gets the
        // exit mark.
        const auto& t = l.blocks[0];
        for (int y = 0; y < l.height; ++y)
            std::cout << rows[size_t(y)] << (y == t.targetY ? " <" : "") << "\n";
        std::cout << "best " << l.best << "\n\n";
    });
}

int cmdCheck(const std::string& file) {
    std::vector<std::string> lines;
    if (!readLines(file, lines)) return 1;
    // A file may end with one line feed; the empty line after it is no level.
    size_t n = lines.size();
    while (n > 0 && lines[n - 1].empty()) --n;
    int faults = 0;
    auto fault = [&](size_t k, const std::string& what) {
        std::cout << "line " << k << ": " << what << "\n";
        ++faults;
    };
    LayoutIndex seen;  // every layout read so far, for the duplicates
    for (size_t k = 0; k < n; ++k) {
        if (blank(lines[k])) {
            fault(k, "empty line inside the file (level numbers are line numbers)");
            continue;
        }
        LevelResult r = LevelFile::fromLine(lines[k]);
        if (!r.ok()) {
            fault(k, r.error);
            continue;
        }
        const Layout& l = *r.layout;
        // l.best holds the line's value less one, that is, the number of moves. A line with best 0
        // arrives here as -1. There is no continue, so the level is still solved and compared with
        // the others.
        if (l.best < 0) fault(k, "best is below 1");
        // `p` stays in scope for the else branch. A path of 13 layouts gives shortest = 12, which
        // must equal l.best, so the line itself has to say 13.
        if (auto p = solve(l); !p) {
            fault(k, "no solution");
        } else if (int shortest = int(p->size()) - 1; shortest != l.best) {
            fault(k, "best - 1 is " + std::to_string(l.best) + " but the shortest solution takes " +
                         std::to_string(shortest));
        }
        // add() stores the layout under its line number and hands back the earlier line when it
        // was already there. Blank and unreadable lines never get this far.
        if (auto first = seen.add(k, l)) fault(k, "same layout as line " + std::to_string(*first));
    }
    // `n` includes blank and unreadable lines, but not the empty ones dropped at the end.
    std::cout << n << " levels, " << faults << (faults == 1 ? " fault" : " faults") << "\n";
    return faults ? 1 : 0;
}

int cmdGenerate(const OptionParser& opts, const Args& a) {
    // Each count passes its own range of up to 64, but the sum may not: 40 + 20 + 10 is 70 pieces.
    if (a.h + a.v + a.t > 64) return opts.fail("--h, --v and --t make more than 64 pieces");
    const int w = a.width, h = a.height, hn = a.h, vn = a.v, tn = a.t, count = a.count;
    // Asks whether the option was given instead of testing for 0, since 0 is a valid seed. One
    // generator serves all the levels, so each depends on the draws made for those before it.
    PuzzleRandom random = opts.given("--seed") ? PuzzleRandom(a.seed) : PuzzleRandom::fromClock();
    for (int c = 0; c < count; ++c) {
        Layout l = LayoutOpt::newLayout(random, w, h, hn, vn, tn);
        auto p = solve(l);
        // The line format wants moves + 1, which is the length of the path: 12 moves are written
        // as 13. 0 marks a layout without a solution, and check reports such a line.
        int best = p ? int(p->size()) : 0;
        std::cout << LevelFile::toLine(l, best) << "\n";
    }
    return 0;
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy because it sorts. It needs at least one value, which the lower bound of 1 on --runs
// ensures. An even count averages the middle two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int cmdBench(const std::string& file, int runs) {
    return eachLevel(file, [runs](const Layout& l) {
        // Set up once outside the timed loop, so solve_ms covers findSolution alone.
        BlockLogic logic;
        logic.init(std::make_shared<Layout>(l));
        std::vector<double> solveMs, walkMs;
        StateSearch::Walk w;
        SearchWorkspace workspace;  // the walks reuse their memory, as the solver's hints do
        // Gathers the solver's results so that the timed calls have a use; the test at the end
        // reads it and prints nothing either way.
        size_t sink = 0;
        for (int r = 0; r < runs; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            auto p = logic.findSolution();
            auto t1 = std::chrono::steady_clock::now();
            w = StateSearch::walk(l, nullptr, false, 0, &workspace);
            auto t2 = std::chrono::steady_clock::now();
            sink += p ? p->size() : 0;
            solveMs.push_back(ms(t1 - t0));
            walkMs.push_back(ms(t2 - t1));
        }
        char buf[160];
        // The times are medians over all runs, while the states and the memory come from the last
        // walk. The test for zero states avoids a division by zero.
        std::snprintf(buf, sizeof buf, "solve_ms=%.3f walk_ms=%.3f states=%zu bytes_per_state=%.2f",
                      median(solveMs), median(walkMs), w.states,
                      w.states ? double(w.peakBytes) / double(w.states) : 0.0);
        std::cout << buf << "\n";
        if (sink == size_t(-1)) std::cout << "";
    });
}

}  // namespace

// Every command's table on one page (hrd --help-man).
int printManPage() {
    Args a;
    std::vector<OptionParser> parsers;
    for (const char* cmd : kCommands) parsers.push_back(commandParser(cmd, a));
    hrd::LevelSetOptions o;
    parsers.push_back(hrd::levelSetParser(o));
    parsers.front().manual(1, {{"Level lines", "Every command but generate and levelset reads level lines from FILE "
                                               "or, without one (or with -), from standard input, skips empty lines "
                                               "and answers one line per level line; a line it cannot read answers "
                                               "\"error: \" and the reason, and the exit status is 1."},
                               {"See also", "tarvo(6)"}});
    // Filled only once `parsers` is complete, because a push_back there may move its elements and
    // leave earlier pointers dangling.
    std::vector<const OptionParser*> commands;
    for (const OptionParser& p : parsers) commands.push_back(&p);
    std::cout << OptionParser::manPage("hrd", "the puzzle tool: solves, hashes, checks, generates, draws and times "
                                              "level lines", commands);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "--help-man") return printManPage();
    std::string error;
    try {
        // Handled before the lookup in kCommands, which would reject the name.
        if (cmd == "levelset") {
            hrd::LevelSetOptions o;
            OptionParser opts = hrd::levelSetParser(o);
            // Skips the program name, so the command's name takes the place of argv[0].
            if (!opts.parse(argc - 1, argv + 1, error)) return opts.fail(error);
            if (opts.helpAsked()) return opts.printHelp();
            return hrd::levelSet(o);
        }
        if (std::find(std::begin(kCommands), std::end(kCommands), cmd) == std::end(kCommands)) return usage();
        Args a;
        OptionParser opts = commandParser(cmd, a);
        if (!opts.parse(argc - 1, argv + 1, error)) return opts.fail(error);
        if (opts.helpAsked()) return opts.printHelp();
        if (cmd == "solve") return cmdSolve(a.file);
        if (cmd == "hash") return cmdHash(a.file);
        if (cmd == "check") return cmdCheck(a.file);
        if (cmd == "show") return cmdShow(a.file);
        if (cmd == "generate") return cmdGenerate(opts, a);
        if (cmd == "bench") return cmdBench(a.file, a.runs);
    } catch (const std::exception& e) {
        // Exceptions from parsing or from any command end here as one message and status 1.
        std::cerr << "hrd: " << e.what() << "\n";
        return 1;
    }
    // Reached only by a name that is in kCommands but has no call above.
    return usage();
}
