#pragma once
// Calendar time in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic Gregorian), and
// time spans in the same unit. A DateTime carries no zone: UTC and local values are kept apart
// by the code that reads the clocks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    static constexpr TimeSpan FromSeconds(int64_t s) { return TimeSpan(s * TicksPerSecond); }
    static TimeSpan FromSecondsDouble(double s);  // rounded to the nearest millisecond
    static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms * TicksPerMillisecond); }

    constexpr int64_t Ticks() const { return _ticks; }
    double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }
    // Components of the span (all carry the sign of the span).
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;

    // "[-][d.]hh:mm:ss[.fffffff]": 7 days -> "7.00:00:00", 86399 s -> "23:59:59",
    // 0 -> "00:00:00", -1 h -> "-01:00:00"; the fraction only when there is one.
    std::string ToString() const;

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a._ticks + b._ticks); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a._ticks - b._ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    int64_t _ticks = 0;
};

class DateTime {
public:
    static constexpr int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01 00:00:00
    static constexpr int64_t MaxTicks = 3155378975999999999;       // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;  // 0001-01-01 00:00:00
    constexpr explicit DateTime(int64_t ticks) : _ticks(ticks) {}
    // Throws ArgumentOutOfRangeError for an invalid date or time.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0);

    static DateTime FromUnixMilliseconds(int64_t ms) { return DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond); }
    // "2026-06-01T12:00:00Z", "2026-06-01T12:00:00", "2026-06-01 12:00:00", with an optional
    // fraction of a second; nullopt when the text is not such a date.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    constexpr int64_t Ticks() const { return _ticks; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay); }

    DateTime AddSeconds(double s) const;
    DateTime AddMilliseconds(int64_t ms) const { return DateTime(_ticks + ms * TimeSpan::TicksPerMillisecond); }
    DateTime Add(TimeSpan span) const { return DateTime(_ticks + span.Ticks()); }

    // "General date and time" texts: English "12/23/2026 5:04:03 PM" (M/d/yyyy h:mm:ss tt),
    // Russian "23.12.2026 17:04:03" (dd.MM.yyyy H:mm:ss).
    std::string ToGeneralString(bool russian) const;
    // "2026-12-23T17:04:03Z"-style text for logs and the host.
    std::string ToIso8601() const;

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a._ticks - b._ticks); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return DateTime(a._ticks + b.Ticks()); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return DateTime(a._ticks - b.Ticks()); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    int64_t _ticks = 0;
};

}  // namespace velmora
