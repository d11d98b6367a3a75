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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSet.h"
#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"
#include "puzzle/LayoutOpt.h"
#include "puzzle/SearchWorkspace.h"
#include "puzzle/StateSearch.h"

using namespace tarvo;
using Layout = BlockLogic::Layout;

namespace {

int usage() {
    std::cerr << "usage: hrd solve [FILE] | hash [FILE] | check FILE | show [FILE]\n"
                 "       hrd generate --width W --height H --h N --v N --t N [--seed S] [--count K]\n"
                 "       hrd bench [FILE] [--runs N]\n"
                 "       hrd levelset --hard FILE [--seed S] [--tries N]\n";
    return 2;
}

// Reads all lines of FILE ("-" or nothing: standard input). Lines end at line feeds.
bool readLines(const std::string& file, std::vector<std::string>& out) {
    std::ifstream f;
    std::istream* in = &std::cin;
    if (!file.empty() && file != "-") {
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

std::optional<std::vector<Layout>> solve(const Layout& l) {
    BlockLogic logic;
    logic.init(std::make_shared<Layout>(l));
    return logic.findSolution();
}

// "i:+1" / "i:-1" for each step of a path.
std::string moves(const std::vector<Layout>& path) {
    std::string s;
    for (size_t k = 1; k < path.size(); ++k) {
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
    std::vector<std::string> lines;
    if (!readLines(file, lines)) return 1;
    int status = 0;
    for (const std::string& line : lines) {
        if (blank(line)) continue;
        LevelResult r = LevelFile::fromLine(line);
        if (!r.ok()) {
            std::cout << "error: " << r.error << "\n";
            status = 1;
            continue;
        }
        f(*r.layout);
    }
    return status;
}

int cmdSolve(const std::string& file) {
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

char letter(size_t i) {
    static const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return i < 62 ? kLetters[i] : '#';
}

int cmdShow(const std::string& file) {
    return eachLevel(file, [](const Layout& l) {
        std::vector<std::string> rows(size_t(l.height), std::string(size_t(l.width), '.'));
        for (size_t i = 0; i < l.blocks.size(); ++i) {
            const auto& b = l.blocks[i];
            int len = BlockLogic::lengthOf(b.blockType);
            bool v = BlockLogic::isVertical(b.blockType);
            for (int k = 0; k < len; ++k) rows[size_t(v ? b.y + k : b.y)][size_t(v ? b.x : b.x + k)] = letter(i);
        }
        const auto& t = l.blocks[0];
        for (int y = 0; y < l.height; ++y)
            std::cout << rows[size_t(y)] << (y == t.targetY ? " <" : "") << "\n";
        std::cout << "best " << l.best << "\n\n";
    });
}

int cmdCheck(const std::string& file) {
    if (file.empty()) return usage();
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
    struct Seen {
        size_t line;
        Layout layout;
    };
    std::vector<Seen> seen;  // every line read so far, for the duplicates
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
        if (l.best < 0) fault(k, "best is below 1");
        if (auto p = solve(l); !p) {
            fault(k, "no solution");
        } else if (int shortest = int(p->size()) - 1; shortest != l.best) {
            fault(k, "best - 1 is " + std::to_string(l.best) + " but the shortest solution takes " +
                         std::to_string(shortest));
        }
        for (const Seen& o : seen) {
            if (o.layout.width == l.width && o.layout.height == l.height && o.layout.Equals(l)) {
                fault(k, "same layout as line " + std::to_string(o.line));
                break;
            }
        }
        seen.push_back(Seen{k, l.clone()});
    }
    std::cout << n << " levels, " << faults << (faults == 1 ? " fault" : " faults") << "\n";
    return faults ? 1 : 0;
}

bool parseInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == 0;
}

int cmdGenerate(const std::vector<std::string>& args) {
    long long w = -1, h = -1, hn = -1, vn = -1, tn = -1, count = 1, seed = 0;
    bool seeded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return usage();
        long long v;
        if (!parseInt(args[i + 1], v)) {
            std::cerr << "hrd: " << a << " needs a number\n";
            return 2;
        }
        ++i;
        if (a == "--width") w = v;
        else if (a == "--height") h = v;
        else if (a == "--h") hn = v;
        else if (a == "--v") vn = v;
        else if (a == "--t") tn = v;
        else if (a == "--count") count = v;
        else if (a == "--seed") seed = v, seeded = true;
        else return usage();
    }
    if (w < 2 || w > 8 || h < 1 || h > 8) {
        std::cerr << "hrd: the board must be 2 to 8 wide and 1 to 8 high\n";
        return 2;
    }
    if (hn < 1 || vn < 0 || tn < 0 || hn + vn + tn > 64 || count < 1) {
        std::cerr << "hrd: --h (at least 1, the target), --v and --t are needed\n";
        return 2;
    }
    PuzzleRandom random = seeded ? PuzzleRandom(uint64_t(seed)) : PuzzleRandom::fromClock();
    for (long long c = 0; c < count; ++c) {
        Layout l = LayoutOpt::newLayout(random, int32_t(w), int32_t(h), int32_t(hn), int32_t(vn), int32_t(tn));
        auto p = solve(l);
        int best = p ? int(p->size()) : 0;
        std::cout << LevelFile::toLine(l, best) << "\n";
    }
    return 0;
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int cmdBench(const std::string& file, int runs) {
    return eachLevel(file, [runs](const Layout& l) {
        BlockLogic logic;
        logic.init(std::make_shared<Layout>(l));
        std::vector<double> solveMs, walkMs;
        StateSearch::Walk w;
        SearchWorkspace workspace;  // the walks reuse their memory, as the solver's hints do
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
        std::snprintf(buf, sizeof buf, "solve_ms=%.3f walk_ms=%.3f states=%zu bytes_per_state=%.2f",
                      median(solveMs), median(walkMs), w.states,
                      w.states ? double(w.peakBytes) / double(w.states) : 0.0);
        std::cout << buf << "\n";
        if (sink == size_t(-1)) std::cout << "";
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (cmd == "generate") return cmdGenerate(args);
        if (cmd == "levelset") return hrd::levelSet(args);
        std::string file;
        int runs = 9;
        for (size_t i = 0; i < args.size(); ++i) {
            if (cmd == "bench" && args[i] == "--runs" && i + 1 < args.size()) {
                long long v;
                if (!parseInt(args[++i], v) || v < 1) return usage();
                runs = int(v);
            } else if (file.empty()) {
                file = args[i];
            } else {
                return usage();
            }
        }
        if (cmd == "solve") return cmdSolve(file);
        if (cmd == "hash") return cmdHash(file);
        if (cmd == "check") return cmdCheck(file);
        if (cmd == "show") return cmdShow(file);
        if (cmd == "bench") return cmdBench(file, runs);
    } catch (const std::exception& e) {
        std::cerr << "hrd: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
