// The game binary: opens the window and plays, or runs a script headlessly (docs/automation.md).

#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/OptionParser.h"
#include "platform/SdlRuntime.h"
#include "game/StartOptions.h"
#include "game/ScriptRunner.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

using namespace tarvo;

// Parses the options, opens the script if one is named, creates the game, applies the start
// options, then either runs the script or enters the game's own loop. The exit status is 1 when
// the game cannot be created, 2 when the script cannot be read or fails, 0 after a script that ran
// through, and otherwise what run() returns; refused arguments end with the status of opts.fail.
int main(int argc, char** argv) {
    GameOptions options;
    options.headless = false;
    std::string script, userDir, dataDir, settingsFile, startScreen;
    uint64_t seed = 0;
    int level[3] = {-1, -1, -1};
    // -1 means no story was asked for. Story 0 is a valid index and the option's range starts at
    // 0, so a negative value cannot come from the command line.
    int story = -1;
    bool frameStats = false;
    OptionParser opts("tarvo", "the game; with --script, a headless run driven by a script (docs/automation.md)");
    opts.manual(6, {{"Files", "/usr/share/games/tarvo: the levels, tables, texts and default settings (in a build "
                              "folder, data/ beside the binary); --data names another.\n\n"
                              "$XDG_DATA_HOME/tarvo, else ~/.local/share/tarvo: the user folder, with the save "
                              "record, the preferences, the window's place, the log and settings.json, which "
                              "overrides the default settings."},
                    {"See also", "tarvo-server(8), hrd(1)"}})
        .flag("--headless", options.headless, "no window: frames run as fast as they are made")
        .flag("--offline", options.offline, "no HTTP client: play on the device's record; nothing reaches the cloud server")
        .text("--script", script, "FILE|-", "run the script in FILE (- for standard input) and quit")
        .text("--user-dir", userDir, "DIR", "the user folder (the save record, the preferences)")
        .text("--data", dataDir, "DIR", "the data folder (tables, levels, text)")
        .custom("--now", "YYYY-MM-DDTHH:MM:SS", "where the local clock starts",
                [&options](const std::string& v, std::string& why) {
                    // parseDateTime yields an empty optional for text it cannot read; why is
                    // filled only then, and the returned flag makes the parser refuse the value.
                    options.now = parseDateTime(v);
                    if (!options.now) why = "needs a date-time YYYY-MM-DDTHH:MM:SS, not \"" + v + "\"";
                    return options.now.has_value();
                })
        .integer("--seed", seed, uint64_t(0), std::numeric_limits<uint64_t>::max(), "N",
                 "seed of the game's random generator")
        .text("--settings", settingsFile, "FILE", "settings read instead of the user folder's")
        .integers("--level", level, 0, std::numeric_limits<int>::max(), {"COUNTRY", "DISH", "ITEM"},
                  "start menu item ITEM of dish DISH of country COUNTRY")
        .text("--start-screen", startScreen, "NAME", "open the screen of field NAME: " + startScreenNames())
        .integer("--story", story, 0, std::numeric_limits<int>::max(), "N", "open story N")
        .custom("--window-size", "WxH", "open the window at W x H (headless: the offscreen surface)",
                [&options](const std::string& v, std::string& why) {
                    int w = 0, h = 0;
                    char x = 0, extra = 0;
                    // Exactly 3 conversions must succeed. 1280x720 gives width, x and height and
                    // leaves nothing for the last %c; 1280x720p also fills extra and gives 4, and
                    // 1280 alone gives 1, so both are refused.
                    if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 100 ||
                        h < 100 || w > 16384 || h > 16384) {
                        why = "needs WIDTHxHEIGHT in pixels (100 to 16384), like 1280x720, not \"" + v + "\"";
                        return false;
                    }
                    options.pixelWidth = w;
                    options.pixelHeight = h;
                    options.windowSizeGiven = true;
                    return true;
                })
        .flag("--frame-stats", frameStats, "at exit, what the frame loop drew (on standard error)");
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    // Copied only when the option was given, so 0 works as a real seed and a run without --seed
    // keeps what GameOptions starts with.
    if (opts.given("--seed")) options.seed = seed;
    options.userDir = userDir;
    options.dataDir = dataDir;
    options.settingsFile = settingsFile;
    const bool startLevel = opts.given("--level");
    options.drawFrames = frameStats;  // headless, the figures come from frames drawn offscreen

    std::ifstream scriptFile;
    std::istream* scriptIn = nullptr;
    if (!script.empty()) {
        if (script == "-") {
            scriptIn = &std::cin;
        } else {
            // Opened before SDL and the game are created, so a path that cannot be read ends the
            // run before any window appears.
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
    auto game = Game::create(options, error);
    if (!game) {
        std::cerr << "tarvo: " << error << "\n";
        return 1;
    }
    // Comes before the start options, because starting a level relies on the level file handed
    // over here.
    attachPlay(*game);
    // A value the tables refuse is a bad argument as one outside its range is: the reason and the usage.
    if (startLevel && !startLevelOption(*game, level[0], level[1], level[2], error)) return opts.fail(error);
    // The start options are applied in a fixed order, level, screen, story, whatever their order
    // on the command line, and the first refusal ends the program.
    if (!startScreen.empty() && !openStartScreen(*game, startScreen, error)) return opts.fail(error);
    if (story >= 0 && !openStoryOption(*game, story, error)) return opts.fail(error);
    // Any other start option already decides what is shown, so the offline opening applies only
    // when none was given.
    if (options.offline && !startLevel && startScreen.empty() && story < 0) playOfflineOption(*game);
    // --frame-stats: what the frame loop drew, on standard error once the run ends.
    auto report = [&] {
        if (frameStats) game->engine().frameStats().report(std::cerr);
    };
    if (scriptIn) {
        ScriptRunner runner(*game, std::cout);
        // The failure text goes to standard error, apart from the script's output on standard
        // output, and the frame figures are still printed before leaving.
        if (auto failure = runner.run(*scriptIn)) {
            std::cerr << *failure << "\n";
            report();
            return 2;
        }
        report();
        return 0;
    }
    // A page's automation reaches the game it shows (nothing on a desktop).
    host::offerLiveScripts([&game](const std::string& text) {
        // Each text gets a fresh runner and its own output buffer, while the game's state carries
        // over from one text to the next. A failure is appended to the returned output instead of
        // ending the game.
        std::ostringstream out;
        std::istringstream in(text);
        if (auto failure = ScriptRunner(*game, out).run(in)) out << *failure << "\n";
        return out.str();
    });
    int status = game->run();
    report();
    return status;
}
