#include "platform/LaunchTime.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace tarvo {

namespace {
using Steady = std::chrono::steady_clock;

// Set while the program's static data is initialised: just before main.
const Steady::time_point staticStart = Steady::now();

double sinceStaticStartMs() { return std::chrono::duration<double, std::milli>(Steady::now() - staticStart).count(); }

#if defined(__linux__)
// The process's age from /proc/self/stat (field 22, start time in clock ticks after boot),
// measured on the same clock; negative when it cannot be read.
double processAgeMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The command name (field 2) is in parentheses and may hold spaces: count from its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    const long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (startTicks == 0 || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000.0 / double(hz);
}
#endif
}  // namespace

double LaunchTime::sinceLaunchMs() {
    const double sinceStatic = sinceStaticStartMs();
#if defined(__linux__)
    // The start time comes in whole ticks: never report less than what passed since main's data.
    // A process started by a script that then replaced itself with the game (exec) keeps the
    // script's start time; no dynamic linker takes a second, so an older start is the script's.
    constexpr double kLongestLoadMs = 1000;
    if (const double age = processAgeMs(); age >= sinceStatic && age < sinceStatic + kLongestLoadMs) return age;
#endif
    return sinceStatic;
}

}  // namespace tarvo
