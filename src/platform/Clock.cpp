/*
 * Converts between calendar fields, ISO text and a count of local seconds, and supplies the
 * current time from the system or from a hand-driven clock. makeLocalTime is the way in for parsed
 * text and the system clock; partsOf is the way back, used for formatting. No zone is applied
 * anywhere except by the system when SystemClock asks for local time.
 */
#include "platform/Clock.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tarvo {

using namespace std::chrono;

// Does no range check: the time of day is added as durations, so hour 24 lands on the next day's
// midnight. parseDateTime checks its fields before calling.
LocalTime makeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    const local_days d{std::chrono::year{year} / month / day};
    return d + hours{hour} + minutes{minute} + seconds{second};
}

LocalTime minLocalTime() { return makeLocalTime(1, 1, 1); }

// Rounds down, not towards zero, so times before 1970 also get their own day and partsOf gets a
// non-negative time of day.
LocalDays dayOf(LocalTime t) { return floor<days>(t); }

DateTimeParts partsOf(LocalTime t) {
    const LocalDays d = dayOf(t);
    const year_month_day ymd{d};
    const hh_mm_ss hms{t - d};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

std::string formatDateTime(LocalTime t) {
    const DateTimeParts p = partsOf(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

std::optional<LocalTime> parseDateTime(std::string_view s) {
    // YYYY-MM-DD[(T| )HH:MM[:SS[.fff]]][Z|+hh:mm]
    auto digits = [&](size_t pos, size_t n, int& out) {
        // Refuses to read past the end; out is written only when all n characters are digits.
        if (pos + n > s.size()) return false;
        int v = 0;
        for (size_t i = pos; i < pos + n; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
            v = v * 10 + (s[i] - '0');
        }
        out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The length test comes before s[4] and s[7] are read, so the order of these conditions
    // matters.
    if (!digits(0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d))
        return std::nullopt;
    size_t pos = 10;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
        if (!digits(pos + 1, 2, h) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(pos + 4, 2, mi))
            return std::nullopt;
        // Skips the separator, two hour digits, the colon and two minute digits.
        pos += 6;
        if (pos < s.size() && s[pos] == ':') {
            if (!digits(pos + 1, 2, sec)) return std::nullopt;
            pos += 3;
            if (pos < s.size() && s[pos] == '.') {
                ++pos;
                while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
            }
        }
    }
    // A zone is dropped, not applied: "2024-05-01T10:00:00+02:00" gives 10:00:00.
    const std::string_view rest = s.substr(pos);
    if (!(rest.empty() || rest == "Z" || ((rest[0] == '+' || rest[0] == '-') && rest.size() <= 6)))
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects dates such as 30 February. Second 60 is let through for leap seconds and rolls
    // over, so 23:59:60 becomes the next midnight.
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    return makeLocalTime(y, mo, d, h, mi, sec);
}

LocalTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return makeLocalTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

LocalTime ManualClock::now() const {
    // Whole seconds only: after 1.9 elapsed seconds the clock shows start + 1, while the fraction
    // stays in elapsed_ for the next advance.
    return start_ + seconds{static_cast<long long>(std::floor(elapsed_))};
}

}  // namespace tarvo
