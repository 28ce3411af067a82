/*
 * Converts between 100-nanosecond tick counts and calendar fields or text. A date becomes a day
 * number counted from 1970, is shifted to count from 0001-01-01 and multiplied into ticks; reading
 * a field reverses this with floor division. Parsing checks only the shape of the text and leaves
 * ranges to the DateTime constructor, whose exception it turns into an empty result. Nothing here
 * stores or applies a time zone.
 */
#include "runtime/DateTime.hpp"

#include <cmath>
#include <cstdio>

#include "runtime/Errors.hpp"

namespace velmora {

namespace {

constexpr int64_t DaysTo1970 = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;  // 719162

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be within 1 to 12, since it indexes the table; the constructor checks
    // it first.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it from shifting the months after it.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March, which is 0. For 1 April, (153 * 1 + 2) / 5 gives 31,
    // the length of March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01: era 4, year 369 of the era, day 306, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, working from the same March-based year. Day 0 gives era 4, day
// 135080 of the era, year 369, day 306 and month index 10, which is January, so the year is raised
// by one to 1970.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365, or the last days of a span would fall into
    // the next year. The final term covers the last day of an era: 146096 gives year 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// Floor division, so that ticks before 0001-01-01 (never made by the game) still give
// components in their usual ranges instead of negative hours.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The result is never negative for a positive b: with one day as b, -1 becomes the last tick of
// the day before.
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Tick 0 is day 0 here and day -719162 counted from 1970, which comes out as 0001-01-01.
Civil CivilOf(int64_t ticks) { return CivilFromDays(FloorDiv(ticks, TimeSpan::TicksPerDay) - DaysTo1970); }

int64_t TimeOfDay(int64_t ticks) { return FloorMod(ticks, TimeSpan::TicksPerDay); }

// Needs exactly count ASCII digits, without sign or spaces. pos moves only on success, but value
// may hold a partial number after a failure.
bool ReadDigits(std::string_view text, size_t& pos, size_t count, int& value) {
    if (pos + count > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

std::string Printf(const char* format, auto... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the length the full text needs, so a format used here must produce at most
    // 63 characters. An error, reported as a negative count, gives an empty string.
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

TimeSpan TimeSpan::FromSecondsDouble(double s) {
    // Checked apart so that a NaN is reported as a bad argument; the range check below would
    // reject it as an overflow.
    if (std::isnan(s)) throw ArgumentError("TimeSpan: the number of seconds is not a number");
    const double ms = std::round(s * 1000.0);
    // 2^63 / 10000 milliseconds is the largest span; the check also catches infinities.
    if (!(std::fabs(ms) < 9.2233720368547e14)) throw OverflowError("TimeSpan: too long");
    return FromMilliseconds(static_cast<int64_t>(ms));
}

// Division truncates toward zero, so the parts of a negative span are negative or zero: -90
// seconds has Minutes -1 and Seconds -30.
int TimeSpan::Days() const { return static_cast<int>(_ticks / TicksPerDay); }
int TimeSpan::Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
int TimeSpan::Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
int TimeSpan::Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }

std::string TimeSpan::ToString() const {
    // The magnitude as unsigned, so that the most negative span has a text too.
    const uint64_t t = _ticks < 0 ? 0ull - static_cast<uint64_t>(_ticks) : static_cast<uint64_t>(_ticks);
    const uint64_t days = t / TicksPerDay;
    const uint64_t rest = t % TicksPerDay;
    std::string text = _ticks < 0 ? "-" : "";
    // The day part appears only when it is not zero, and a fraction always has seven digits: one
    // day, two hours and 4.5 seconds gives "1.02:00:04.5000000".
    if (days != 0) text += std::to_string(days) + ".";
    text += Printf("%02u:%02u:%02u", static_cast<unsigned>(rest / TicksPerHour),
                   static_cast<unsigned>(rest / TicksPerMinute % 60),
                   static_cast<unsigned>(rest / TicksPerSecond % 60));
    const uint64_t fraction = rest % TicksPerSecond;
    if (fraction != 0) text += Printf(".%07u", static_cast<unsigned>(fraction));
    return text;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw ArgumentOutOfRangeError("DateTime: year or month out of range");
    // Must follow the month check, because DaysInMonth uses the month as an index.
    if (day < 1 || day > DaysInMonth(year, month)) throw ArgumentOutOfRangeError("DateTime: day out of range");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw ArgumentOutOfRangeError("DateTime: time of day out of range");
    if (millisecond < 0 || millisecond > 999) throw ArgumentOutOfRangeError("DateTime: millisecond out of range");
    const int64_t days = DaysFromCivil(year, month, day) + DaysTo1970;
    _ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// Accepts a full date and time separated by T or a space, with an optional fraction and an
// optional Z. The Z makes no difference to the result, and a numeric offset such as "+03:00" is
// refused as leftover text.
std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    size_t pos = 0;
    int year, month, day, hour, minute, second;
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day))
        return std::nullopt;
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')) return std::nullopt;
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second))
        return std::nullopt;
    int64_t fraction = 0;  // in ticks
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int64_t scale = TimeSpan::TicksPerSecond;
        const size_t first = pos;
        // Digits past the seventh are below one tick and dropped.
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            // The first digit is worth a tenth of a second: ".25" adds 2 * 1000000 and 5 * 100000,
            // or 2500000 ticks. After seven digits scale is 0, so further digits are consumed but
            // add nothing.
            scale /= 10;
            fraction += (text[pos] - '0') * scale;
        }
        if (pos == first) return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) ++pos;
    if (pos != text.size()) return std::nullopt;
    try {
        // The fields may have the right shape but an impossible value, such as 30 February or
        // second 60; the constructor throws for these and the caller gets nullopt.
        return DateTime(year, month, day, hour, minute, second).Add(TimeSpan(fraction));
    } catch (const ArgumentOutOfRangeError&) {
        return std::nullopt;
    }
}

int DateTime::Year() const { return static_cast<int>(CivilOf(_ticks).year); }
int DateTime::Month() const { return CivilOf(_ticks).month; }
int DateTime::Day() const { return CivilOf(_ticks).day; }
// TimeOfDay is never negative, so neither are these parts, even for ticks below zero.
int DateTime::Hour() const { return static_cast<int>(TimeOfDay(_ticks) / TimeSpan::TicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(TimeOfDay(_ticks) / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TimeOfDay(_ticks) / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const {
    return static_cast<int>(TimeOfDay(_ticks) / TimeSpan::TicksPerMillisecond % 1000);
}

DateTime DateTime::AddSeconds(double s) const {
    // Rounded to the nearest millisecond, as the original runtime did.
    const double ms = std::round(s * 1000.0);
    const double limit = static_cast<double>(MaxTicks / TimeSpan::TicksPerMillisecond);
    // Tested before the cast, which is undefined for a double beyond the integer's range. Written
    // as a negation so that NaN, which fails every ordered comparison, is refused too.
    if (!(std::fabs(ms) <= limit)) throw ArgumentOutOfRangeError("DateTime: added seconds out of range");
    const int64_t ticks = _ticks + static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond;
    if (ticks < 0 || ticks > MaxTicks) throw ArgumentOutOfRangeError("DateTime: result out of range");
    return DateTime(ticks);
}

std::string DateTime::ToGeneralString(bool russian) const {
    const Civil c = CivilOf(_ticks);
    const int hour = Hour();
    if (russian)
        return Printf("%02d.%02d.%04lld %d:%02d:%02d", c.day, c.month, static_cast<long long>(c.year), hour,
                      Minute(), Second());
    // Hour 0 is written as 12 AM, 12 as 12 PM and 13 as 1 PM. The same morning reads "05.03.2024
    // 7:08:09" in Russian form and "3/5/2024 7:08:09 AM" otherwise.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return Printf("%d/%d/%04lld %d:%02d:%02d %s", c.month, c.day, static_cast<long long>(c.year), hour12,
                  Minute(), Second(), hour < 12 ? "AM" : "PM");
}

std::string DateTime::ToIso8601() const {
    const Civil c = CivilOf(_ticks);
    std::string text = Printf("%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(c.year), c.month, c.day,
                              Hour(), Minute(), Second());
    // A fraction only when there is one, without trailing zeros, so the text reads back exactly.
    int64_t fraction = TimeOfDay(_ticks) % TimeSpan::TicksPerSecond;
    if (fraction != 0) {
        // Padding to seven digits keeps the leading zeros that give the fraction its size: 5000
        // ticks becomes "0005000", then "0005". A nonzero digit is certain here, so the erase
        // leaves at least one.
        std::string digits = Printf("%07lld", static_cast<long long>(fraction));
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text + "Z";
}

}  // namespace velmora
