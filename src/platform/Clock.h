#pragma once
// Local wall-clock time. The game reads the date and time only through a Clock, so tests and
// scripts can start the clock anywhere (--now) and let it advance with the game's own time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// A local date-time to the second, with no time zone attached.
using LocalTime = std::chrono::local_seconds;
using LocalDays = std::chrono::local_days;

LocalTime makeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// 0001-01-01T00:00:00, the value of a date-time that was never set.
LocalTime minLocalTime();
// The date of a date-time (its midnight).
LocalDays dayOf(LocalTime t);

struct DateTimeParts {
    int year, month, day, hour, minute, second;
};
DateTimeParts partsOf(LocalTime t);

// ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS"; parsing also accepts a space for the 'T' and
// ignores fractional seconds and a trailing zone designator.
std::string formatDateTime(LocalTime t);
std::optional<LocalTime> parseDateTime(std::string_view text);

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    LocalTime now() const override;
};

// A clock that starts at a given date-time and moves only when told (by the frame loop, or by a
// test). Fractions of a second accumulate.
class ManualClock final : public Clock {
public:
    explicit ManualClock(LocalTime start) : start_(start) {}
    LocalTime now() const override;
    void advance(double seconds) { elapsed_ += seconds; }
    void set(LocalTime t) {
        start_ = t;
        elapsed_ = 0;
    }

private:
    LocalTime start_;
    double elapsed_ = 0;
};

}  // namespace tarvo
