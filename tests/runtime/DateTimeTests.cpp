/*
 * Pins down DateTime and TimeSpan: conversion between calendar fields and ticks, ISO 8601 and
 * general text, and arithmetic with rounding and range checks. A tick is a ten-millionth of a
 * second, and dates count ticks from 0001-01-01. Hand-picked rows fix absolute values, while a
 * walk over the whole calendar checks each day against an independent counter. The error cases
 * also fix which exception type is thrown, so changing a type breaks tests here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "runtime/DateTime.hpp"
#include "runtime/Errors.hpp"

namespace velmora {
namespace {

// One row of calendar fields, shared by the conversion test and the test of invalid dates; the
// latter does not read seconds and leaves it 0.
struct CalendarCase {
    int year, month, day, hour, minute, second, millisecond;
    int64_t seconds;  // whole seconds since 0001-01-01
};

TEST(DateTimeTest, KnownDatesConvertBothWays) {
    // The rows around the end of February show the century rule: 1900-02-28 and 1900-03-01 are
    // 86400 seconds apart, so 1900 has no 29th, while 2000-02-29 exists and comes one day before
    // 2000-03-01.
    const CalendarCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1, 1, 1, 0, 0, 9, 0, 9},
        {1970, 1, 1, 0, 0, 0, 0, 62135596800},
        {2024, 1, 1, 0, 0, 0, 0, 63839664000},
        {2000, 2, 29, 0, 0, 0, 0, 63087379200},
        {2000, 3, 1, 0, 0, 0, 0, 63087465600},
        {1900, 2, 28, 0, 0, 0, 0, 59931619200},
        {1900, 3, 1, 0, 0, 0, 0, 59931705600},
        {2026, 12, 23, 17, 4, 3, 250, 63933642243},
        {9999, 12, 31, 23, 59, 59, 999, 315537897599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const DateTime d(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
        EXPECT_EQ(d.Ticks(), c.seconds * TimeSpan::TicksPerSecond + c.millisecond * TimeSpan::TicksPerMillisecond);
        // Built from ticks alone, so the fields below are computed and not remembered from the
        // constructor.
        const DateTime back(d.Ticks());
        EXPECT_EQ(back.Year(), c.year);
        EXPECT_EQ(back.Month(), c.month);
        EXPECT_EQ(back.Day(), c.day);
        EXPECT_EQ(back.Hour(), c.hour);
        EXPECT_EQ(back.Minute(), c.minute);
        EXPECT_EQ(back.Second(), c.second);
        EXPECT_EQ(back.Millisecond(), c.millisecond);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // A millisecond has 10,000 ticks. The constructor goes no finer than milliseconds, so the last
    // 9,999 ticks of the calendar have to be added.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::MaxTicks);
}

// Every day of the calendar, walked with a plain day counter: catches any month or leap-year
// boundary that the conversion gets wrong in either direction.
TEST(DateTimeTest, EveryDayFromYear1To9999FollowsTheDayBefore) {
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int64_t day = 0;
    for (int y = 1; y <= 9999; ++y) {
        // Written out here so that the expected calendar does not come from the code under test:
        // 1900 divides by 100 but not by 400 and is no leap year, 2000 divides by 400 and is one.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        for (int m = 1; m <= 12; ++m) {
            const int length = monthDays[m - 1] + (m == 2 && leap ? 1 : 0);
            for (int d = 1; d <= length; ++d, ++day) {
                // Reads the last tick of the day, while the constructor below is compared with its
                // first tick, so an error of one tick at either end of a day shows up.
                const DateTime date(day * TimeSpan::TicksPerDay + TimeSpan::TicksPerDay - 1);
                if (date.Year() != y || date.Month() != m || date.Day() != d || date.Hour() != 23 ||
                    DateTime(y, m, d).Ticks() != day * TimeSpan::TicksPerDay) {
                    // Ends the test at the first wrong day; one bad boundary would otherwise
                    // report every day after it.
                    FAIL() << "day " << day << " should be " << y << "-" << m << "-" << d << ", reads "
                           << date.Year() << "-" << date.Month() << "-" << date.Day();
                }
            }
        }
    }
    // day is now the number of days in all 9999 years, 3,652,059, so the tick before the next
    // midnight has to be the largest one allowed.
    EXPECT_EQ(day * TimeSpan::TicksPerDay - 1, DateTime::MaxTicks);
}

TEST(DateTimeTest, InvalidDatesAndTimesThrow) {
    // Each row has exactly one field out of range, so a throw can be traced to that field's check.
    // Second 60 is refused too: leap seconds are not represented.
    const CalendarCase cases[] = {
        {2023, 2, 29, 0, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0, 0},  {2024, 13, 1, 0, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0, 0}, {2024, 1, 1, 0, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 0, 1000, 0},
        {2024, 1, 1, -1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond),
                     ArgumentOutOfRangeError)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
    // The counterpart to the 29 February rows above: the same day in a leap year is accepted.
    EXPECT_NO_THROW(DateTime(2024, 2, 29));
}

TEST(DateTimeTest, ParsesIso8601) {
    struct Case {
        const char* text;
        // -1 can serve as the mark because valid dates start at tick 0.
        int64_t ticks;  // -1: not a date
    };
    const int64_t noon = DateTime(2026, 6, 1, 12, 0, 0).Ticks();
    // The fraction is read as tenths, hundredths and so on: ".5" is 5,000,000 ticks. Digits after
    // the seventh are cut, not rounded: .123456789 would round to 1,234,568 but gives 1,234,567.
    // Seconds are required, a lone point is refused, and an offset such as +03:00 is refused
    // instead of being converted.
    const Case cases[] = {
        {"2026-06-01T12:00:00Z", noon},
        {"2026-06-01T12:00:00", noon},
        {"2026-06-01 12:00:00", noon},
        {"2026-06-01T12:00:00.5Z", noon + 5'000'000},
        {"2026-06-01T12:00:00.1234567", noon + 1'234'567},
        {"2026-06-01T12:00:00.123456789Z", noon + 1'234'567},  // below a tick: dropped
        {"0001-01-01T00:00:00Z", 0},
        {"9999-12-31T23:59:59.9999999Z", DateTime::MaxTicks},
        {"2024-02-29T00:00:00Z", DateTime(2024, 2, 29).Ticks()},
        {"2023-02-29T00:00:00Z", -1},
        {"2026-06-01T24:00:00Z", -1},
        {"2026-06-01", -1},
        {"2026-6-01T12:00:00Z", -1},
        {"2026-06-01T12:00Z", -1},
        {"2026-06-01T12:00:00.Z", -1},
        {"2026-06-01T12:00:00ZZ", -1},
        {"2026-06-01T12:00:00+03:00", -1},
        {" 2026-06-01T12:00:00Z", -1},
        {"", -1},
        {"0000-01-01T00:00:00Z", -1},
    };
    for (const auto& c : cases) {
        const auto parsed = DateTime::ParseIso8601(c.text);
        if (c.ticks < 0) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            // ASSERT rather than EXPECT, because the next line reads the value.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->Ticks(), c.ticks) << c.text;
        }
    }
}

TEST(DateTimeTest, Iso8601TextReadsBack) {
    const struct {
        DateTime date;
        const char* text;
    } cases[] = {
        {DateTime(2026, 12, 23, 17, 4, 3), "2026-12-23T17:04:03Z"},
        {DateTime(1, 1, 1), "0001-01-01T00:00:00Z"},
        {DateTime(2026, 6, 1, 12, 0, 0, 500), "2026-06-01T12:00:00.5Z"},
        {DateTime(DateTime::MaxTicks), "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) {
        // The fraction loses its trailing zeros, so 500 ms becomes ".5", and a whole second has no
        // fraction at all.
        EXPECT_EQ(c.date.ToIso8601(), c.text);
        // Compares an optional with a date; a text that could not be parsed gives an empty
        // optional, which is unequal to any date.
        EXPECT_EQ(DateTime::ParseIso8601(c.date.ToIso8601()), c.date) << c.text;
    }
}

TEST(DateTimeTest, GeneralTextInEnglishAndRussian) {
    const struct {
        DateTime date;
        const char* english;
        const char* russian;
    } cases[] = {
        {DateTime(2026, 12, 23, 17, 4, 3), "12/23/2026 5:04:03 PM", "23.12.2026 17:04:03"},
        {DateTime(2026, 1, 5, 0, 0, 0), "1/5/2026 12:00:00 AM", "05.01.2026 0:00:00"},
        {DateTime(2026, 1, 5, 12, 30, 9), "1/5/2026 12:30:09 PM", "05.01.2026 12:30:09"},
        {DateTime(2026, 1, 5, 1, 2, 3, 999), "1/5/2026 1:02:03 AM", "05.01.2026 1:02:03"},
        {DateTime(1, 1, 1), "1/1/0001 12:00:00 AM", "01.01.0001 0:00:00"},
    };
    for (const auto& c : cases) {
        // The English clock has 12 hours: hour 0 prints as 12 AM, 12 as 12 PM and 17 as 5 PM. The
        // Russian form pads day and month but not the hour. Both keep a four-digit year and drop
        // milliseconds, so 3.999 seconds still prints as 03.
        EXPECT_EQ(c.date.ToGeneralString(false), c.english);
        EXPECT_EQ(c.date.ToGeneralString(true), c.russian);
    }
}

TEST(DateTimeTest, AddSecondsRoundsToTheMillisecondAndGuardsTheRange) {
    const DateTime start(2026, 6, 1);
    EXPECT_EQ(start.AddSeconds(1.5) - start, TimeSpan::FromMilliseconds(1500));
    // 0.4 ms rounds to nothing, while the -0.6 ms of the next line rounds away from zero to -1 ms.
    EXPECT_EQ(start.AddSeconds(0.0004) - start, TimeSpan(0));
    EXPECT_EQ(start.AddSeconds(-0.0006) - start, TimeSpan::FromMilliseconds(-1));
    // 86400 seconds are one day, so 1 June goes back to 31 May.
    EXPECT_EQ(start.AddSeconds(-86400).Day(), 31);
    EXPECT_THROW(DateTime(0).AddSeconds(-1), ArgumentOutOfRangeError);
    EXPECT_THROW(DateTime(DateTime::MaxTicks).AddSeconds(1), ArgumentOutOfRangeError);
    // Far beyond what a 64-bit tick count can hold. It gives the same error as leaving the
    // calendar by one second, unlike TimeSpan::FromSecondsDouble, which reports an overflow.
    EXPECT_THROW(start.AddSeconds(1e300), ArgumentOutOfRangeError);
    EXPECT_THROW(start.AddSeconds(std::numeric_limits<double>::quiet_NaN()), ArgumentOutOfRangeError);
}

TEST(TimeSpanTest, Text) {
    const struct {
        TimeSpan span;
        const char* text;
    } cases[] = {
        {TimeSpan::FromSeconds(7 * 86400), "7.00:00:00"},
        {TimeSpan::FromSeconds(86399), "23:59:59"},
        {TimeSpan(0), "00:00:00"},
        {-TimeSpan::FromSeconds(3600), "-01:00:00"},
        {TimeSpan::FromMilliseconds(1500), "00:00:01.5000000"},
        {TimeSpan(1), "00:00:00.0000001"},
        {-TimeSpan::FromMilliseconds(90061001), "-1.01:01:01.0010000"},
        {TimeSpan(INT64_MAX), "10675199.02:48:05.4775807"},
        {TimeSpan(INT64_MIN), "-10675199.02:48:05.4775808"},
    };
    // Days appear only when there are some, and a fraction has all seven digits, unlike the ISO
    // text. 90,061,001 ms is one day, hour, minute, second and millisecond. INT64_MIN has no
    // positive counterpart in 64 bits, so its text cannot come from plain negation; its last digit
    // is 8 where INT64_MAX has 7.
    for (const auto& c : cases) EXPECT_EQ(c.span.ToString(), c.text);
}

TEST(TimeSpanTest, ComponentsCarryTheSign) {
    const TimeSpan span = -TimeSpan(TimeSpan::TicksPerDay * 2 + TimeSpan::TicksPerHour * 3 +
                                    TimeSpan::TicksPerMinute * 4 + TimeSpan::TicksPerSecond * 5);
    // The parts are cut towards zero and share the sign. Rounding down would give -3 days and a
    // positive rest instead.
    EXPECT_EQ(span.Days(), -2);
    EXPECT_EQ(span.Hours(), -3);
    EXPECT_EQ(span.Minutes(), -4);
    EXPECT_EQ(span.Seconds(), -5);
}

TEST(TimeSpanTest, FromSecondsDoubleRoundsToTheMillisecond) {
    EXPECT_EQ(TimeSpan::FromSecondsDouble(1.0004), TimeSpan::FromMilliseconds(1000));
    EXPECT_EQ(TimeSpan::FromSecondsDouble(1.0006), TimeSpan::FromMilliseconds(1001));
    EXPECT_EQ(TimeSpan::FromSecondsDouble(-2.5), TimeSpan::FromMilliseconds(-2500));
    // Not a number is a bad argument, while infinity and values too large are overflows. 1e18
    // seconds would be 1e25 ticks, and the limit is about 9.2e18.
    EXPECT_THROW(TimeSpan::FromSecondsDouble(std::numeric_limits<double>::quiet_NaN()), ArgumentError);
    EXPECT_THROW(TimeSpan::FromSecondsDouble(std::numeric_limits<double>::infinity()), OverflowError);
    EXPECT_THROW(TimeSpan::FromSecondsDouble(1e18), OverflowError);
}

}  // namespace
}  // namespace velmora
