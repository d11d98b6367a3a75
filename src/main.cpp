// The game binary: opens the window and plays, or runs a script headlessly (docs/automation.md).

#include "Game.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SdlRuntime.h"
#include "StartOptions.h"
#include "ScriptRunner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

using namespace tarvo;

namespace {
// Prints the reason and the option list on standard error and returns 2, so that main can end with
// the result of this call wherever it refuses an argument.
int usage(const std::string& why) {
    std::cerr << "tarvo: " << why << "\n"
              << "usage: tarvo [--headless] [--offline] [--script FILE|-] [--user-dir DIR] [--data DIR]\n"
              << "             [--now YYYY-MM-DDTHH:MM:SS] [--seed N] [--settings FILE]\n"
              << "             [--level COUNTRY DISH ITEM] [--start-screen NAME] [--story N]\n"
              << "             [--window-size WxH] [--frame-stats]\n";
    return 2;
}
}  // namespace

// Walks the arguments once and only records them; the script is opened and the game set up after
// the loop, so a repeated option's last value wins. The exit status is 1 when SDL or the game
// cannot start, 2 for a refused argument or a script that cannot be read or fails, 0 after a
// completed script, and otherwise what run() returns.
int main(int argc, char** argv) {
    GameOptions options;
    options.headless = false;
    std::string script;
    int level[3] = {-1, -1, -1};
    bool startLevel = false;
    std::string startScreen;
    // -1 stands for no story, as 0 is a valid index; the parsing below refuses negative numbers.
    int story = -1;
    bool frameStats = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option as its value and moves i past it, so the loop does
        // not read it again as an option. At the end of the list it returns false and leaves out
        // untouched.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--offline") {
            options.offline = true;
        } else if (a == "--script") {
            if (!value(script)) return usage("--script needs a file (or - for standard input)");
        } else if (a == "--user-dir") {
            if (!value(v)) return usage("--user-dir needs a folder");
            options.userDir = v;
        } else if (a == "--data") {
            if (!value(v)) return usage("--data needs a folder");
            options.dataDir = v;
        } else if (a == "--now") {
            if (!value(v)) return usage("--now needs a date-time");
            auto t = parseDateTime(v);
            if (!t) return usage("--now: not a date-time: " + v);
            options.now = *t;
        } else if (a == "--seed") {
            if (!value(v)) return usage("--seed needs a number");
            char* end = nullptr;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // The conversion stops at the first character it cannot use: 12 leaves end at the
            // terminating zero and passes, while 12a leaves it at the a and is refused.
            if (!end || *end) return usage("--seed: not a number: " + v);
            options.seed = s;
        } else if (a == "--settings") {
            if (!value(v)) return usage("--settings needs a file");
            options.settingsFile = v;
        } else if (a == "--start-screen") {
            if (!value(startScreen)) return usage("--start-screen needs a screen field name (uiCountryGroup)");
        } else if (a == "--story") {
            if (!value(v)) return usage("--story needs a story index");
            char* end = nullptr;
            long x = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || x < 0) return usage("--story: not an index: " + v);
            story = int(x);
        } else if (a == "--frame-stats") {
            frameStats = options.drawFrames = true;
        } else if (a == "--window-size") {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // value(v) is tested first, so sscanf runs only when there is a value. The count must
            // be exactly 3: 800x600 fills w, x and h, while 800x600p fills extra too and gives 4.
            if (!value(v) || std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                w < 100 || h < 100 || w > 16384 || h > 16384)
                return usage("--window-size needs WIDTHxHEIGHT in pixels (100 to 16384), like 1280x720");
            options.pixelWidth = w;
            options.pixelHeight = h;
            options.windowSizeGiven = true;
        } else if (a == "--level") {
            // Each pass consumes one argument, so --level 0 2 1 gives country 0, dish 2 and item
            // 1. startLevel is set only once all three have been read.
            for (int& n : level) {
                if (!value(v)) return usage("--level needs COUNTRY DISH ITEM");
                char* end = nullptr;
                long x = std::strtol(v.c_str(), &end, 10);
                if (!end || *end || x < 0) return usage("--level: not an index: " + v);
                n = int(x);
            }
            startLevel = true;
        } else {
            return usage("unknown argument " + a);
        }
    }

    std::ifstream scriptFile;
    std::istream* scriptIn = nullptr;
    if (!script.empty()) {
        if (script == "-") {
            scriptIn = &std::cin;
        } else {
            scriptFile.open(script);
            if (!scriptFile) {
                std::cerr << "tarvo: cannot read the script " << script << "\n";
                return 2;
            }
            scriptIn = &scriptFile;
        }
    }

    // Declared first, so the game (and its window) is gone before SDL stops.
    SdlRuntime sdl;
    // The game is created only when SDL is running; otherwise SDL's own error text is shown and
    // the script, though already opened, is not run.
    if (!sdl.ok()) {
        std::cerr << "tarvo: SDL could not start: " << sdl.error() << "\n";
        return 1;
    }
    std::string error;
    auto game = Game::create(options, error);
    if (!game) {
        std::cerr << "tarvo: " << error << "\n";
        return 1;
    }
    attachPlay(*game);
    if (startLevel && !startLevelOption(*game, level[0], level[1], level[2], error)) {
        std::cerr << "tarvo: " << error << "\n";
        return 2;
    }
    // Level, screen and story are tried in this order, and the first refusal ends the program with
    // its reason before any script line is run.
    if (!startScreen.empty() && !openStartScreen(*game, startScreen, error)) {
        std::cerr << "tarvo: " << error << "\n";
        return 2;
    }
    if (story >= 0 && !openStoryOption(*game, story, error)) {
        std::cerr << "tarvo: " << error << "\n";
        return 2;
    }
    // --frame-stats: what the frame loop drew, on standard error once the run ends.
    auto report = [&] {
        if (frameStats) game->engine().frameStats().report(std::cerr);
    };
    if (scriptIn) {
        ScriptRunner runner(*game, std::cout);
        // A result that tests true is the failure text. The frame figures are printed on both
        // paths before main returns, because report reads them from the game, which must still
        // exist.
        if (auto failure = runner.run(*scriptIn)) {
            std::cerr << *failure << "\n";
            report();
            return 2;
        }
        report();
        return 0;
    }
    int status = game->run();
    report();
    return status;
}
