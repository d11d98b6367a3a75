/*
 * Checks that date text and local times convert both ways to the second, that bad text yields no
 * value, and that a hand-driven clock carries fractions of a second between steps.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace tarvo {

TEST(Clock, DateTimeTextReadsBackToTheSecond) {
    const LocalTime t = makeLocalTime(2026, 12, 23, 7, 5, 9);
    EXPECT_EQ(formatDateTime(t), "2026-12-23T07:05:09");
    EXPECT_EQ(parseDateTime(formatDateTime(t)), t);
    EXPECT_EQ(formatDateTime(minLocalTime()), "0001-01-01T00:00:00");
    EXPECT_EQ(parseDateTime("0001-01-01T00:00:00"), minLocalTime());
}

TEST(Clock, ParsingAcceptsCommonFormsAndRejectsGarbage) {
    EXPECT_EQ(parseDateTime("2026-02-28 23:59:59"), makeLocalTime(2026, 2, 28, 23, 59, 59));
    // The fraction and the Z are dropped without any shift of time zone.
    EXPECT_EQ(parseDateTime("2026-02-28T10:00:00.123Z"), makeLocalTime(2026, 2, 28, 10));
    EXPECT_EQ(parseDateTime("2026-02-28"), makeLocalTime(2026, 2, 28));
    // February 30 is refused, not rolled over into March.
    for (const char* bad : {"", "yesterday", "2026-02-30T00:00:00", "2026-13-01", "2026-01-01T25:00:00",
                            "2026-01-01Tnoon"}) {
        EXPECT_FALSE(parseDateTime(bad).has_value()) << bad;
    }
}

TEST(Clock, ManualClockAdvancesWithGameTime) {
    ManualClock c(makeLocalTime(2026, 12, 31, 23, 59, 59));
    c.advance(0.6);
    // 0.6 s is not yet a whole second; the next step makes 1.2 s, which crosses into the new year.
    EXPECT_EQ(c.now(), makeLocalTime(2026, 12, 31, 23, 59, 59));
    c.advance(0.6);
    EXPECT_EQ(c.now(), makeLocalTime(2027, 1, 1));
    EXPECT_EQ(dayOf(c.now()), dayOf(makeLocalTime(2027, 1, 1, 12)));
}

}  // namespace tarvo
