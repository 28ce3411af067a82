// Decimal conversions to and from doubles, floats and integers, and the rounding functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Decimal.hpp"

namespace velmora {
namespace {

// Takes text rather than a double, so a row can state its exact digits and scale: "2.50" and "2.5"
// are different inputs here.
Decimal D(const char* text) { return Decimal::Parse(text); }

// Runs one conversion and turns an overflow into the word "overflow", so refused values can sit in
// the same expected column as results. Another exception type is not caught and fails the test.
template <typename F>
std::string Result(F&& f) {
    try {
        return f();
    } catch (const OverflowError&) {
        return "overflow";
    }
}

// The double is cut to 15 significant digits and trailing zeros are then dropped. 0.1 + 0.2 is
// stored as 0.30000000000000004; fifteen digits give 0.300000000000000, which prints as "0.3".
TEST(DecimalConversion, DoubleRoundsToFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    // The 0.010 row: fifteen digits of 0.0099999999999999985 round up to a mantissa of 10^15 at
    // scale 17. Dropping 14 zeros leaves 10 at scale 3. The plain 0.01 row starts from 10^14 at
    // scale 16, so the same 14 zeros bring it down to 1 at scale 2.
    const std::vector<Case> cases = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {1.2345678901234567, "1.23456789012346"},
        {10030.12345678905, "10030.123456789"},
        {123456789012345678.0, "123456789012346000"},
        {1e-28, "0.0000000000000000000000000001"},
        {4e-29, "0"},
        {1e-5, "0.00001"},
        {-0.0, "0"},
        {0.01, "0.01"},
        {0.0099999999999999985, "0.010"},  // rounded up to 10^15: at most 14 zeros go
        {79228162514264329e12, "79228162514264300000000000000"},  // the largest double below 2^96
        {std::ldexp(1.0, 96), "overflow"},
        {std::numeric_limits<double>::infinity(), "overflow"},
        {-std::numeric_limits<double>::infinity(), "overflow"},
        {std::numeric_limits<double>::quiet_NaN(), "overflow"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Result([&] { return Decimal::FromDouble(c.value).ToString(); }), c.expected) << c.value;
}

TEST(DecimalConversion, FloatRoundsToSevenSignificantDigits) {
    struct Case {
        float value;
        const char* expected;
    };
    // 16777216 has eight digits, so the last one is rounded away: 1.677722 x 10^7 prints as
    // "16777220". 1e-6f is stored just below 10^-6 and also rounds up to a mantissa of 10^7, hence
    // its extra zero.
    const std::vector<Case> cases = {
        {1.0f / 3.0f, "0.3333333"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {16777216.0f, "16777220"},
        {0.01f, "0.010"},  // the mantissa rounded up to 10^7 keeps one zero, as the reference does
        {1e-6f, "0.0000010"},
        {std::numeric_limits<float>::infinity(), "overflow"},
        {std::numeric_limits<float>::max(), "overflow"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Result([&] { return Decimal::FromFloat(c.value).ToString(); }), c.expected) << c.value;
}

// Comparisons are exact, with no tolerance, so a result one step away from the nearest double
// fails.
TEST(DecimalConversion, ToDoubleIsTheNearestDouble) {
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D("-1.50").ToDouble(), -1.5);
    // The largest Decimal is 2^96 - 1, which a double cannot hold; the nearest double is 2^96.
    // Converting it back would therefore overflow, as the 2^96 row of the FromDouble test shows.
    EXPECT_EQ(D("79228162514264337593543950335").ToDouble(), std::ldexp(1.0, 96));
    EXPECT_EQ(D("-1000.0937843972970480407880830").ToDouble(), -1000.0937843972970480407880830);
    EXPECT_EQ(D("0.0000000000000000000000000001").ToDouble(), 1e-28);
    EXPECT_EQ(D("0.3333333333333333333333333333").ToFloat(), 1.0f / 3.0f);
}

// The fraction is dropped towards zero before the range is checked. That is why
// 9223372036854775807.9 still fits an int64 and -2147483648.5 still fits an int32, while the next
// whole number beyond either limit overflows.
TEST(DecimalConversion, IntegerCastsTruncateAndCheckTheRange) {
    struct Case {
        const char* value;
        const char* int64;
        const char* int32;
    };
    const std::vector<Case> cases = {
        {"2.7", "2", "2"},
        {"-2.7", "-2", "-2"},
        {"-0.9", "0", "0"},
        {"9223372036854775807.9", "9223372036854775807", "overflow"},
        {"-9223372036854775808.9", "-9223372036854775808", "overflow"},
        {"9223372036854775808", "overflow", "overflow"},
        {"-9223372036854775809", "overflow", "overflow"},
        {"2147483647.99", "2147483647", "2147483647"},
        {"-2147483648.5", "-2147483648", "-2147483648"},
        {"2147483648", "2147483648", "overflow"},
        {"79228162514264337593543950335", "overflow", "overflow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Result([&] { return std::to_string(D(c.value).ToInt64()); }), c.int64) << c.value;
        EXPECT_EQ(Result([&] { return std::to_string(D(c.value).ToInt32()); }), c.int32) << c.value;
    }
}

// A tie goes to the even neighbour: 1.005 gives 1.00 and 1.015 gives 1.02, but 1.0051 is past the
// tie and gives 1.01. Asking for more digits than the value has leaves it alone, so 1.2 to two
// digits stays "1.2".
TEST(DecimalRounding, RoundHalfToEvenNeverAddsScale) {
    struct Case {
        const char* value;
        int digits;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"1.2", 2, "1.2"},     {"2.5", 0, "2"},      {"3.5", 0, "4"},
        {"-2.5", 0, "-2"},     {"-3.5", 0, "-4"},    {"1.005", 2, "1.00"},
        {"1.015", 2, "1.02"},  {"1.0051", 2, "1.01"}, {"0.4", 0, "0"},
        {"2.50", 1, "2.5"},    {"79228162514264337593543950.335", 2, "79228162514264337593543950.34"},
        {"7922816251426433759354395033.5", 0, "7922816251426433759354395034"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::Round(D(c.value), c.digits).ToString(), c.expected) << c.value << " to " << c.digits;
    // Valid digit counts run from 0 to 28, the largest scale. 29 is refused even though 1.5 would
    // need no rounding.
    EXPECT_THROW(Decimal::Round(D("1.5"), 29), ArgumentOutOfRangeError);
    EXPECT_THROW(Decimal::Round(D("1.5"), -1), ArgumentOutOfRangeError);
}

TEST(DecimalRounding, TruncateFloorCeilingGiveScaleZero) {
    struct Case {
        const char* value;
        const char* truncated;
        const char* floor;
        const char* ceiling;
    };
    const std::vector<Case> cases = {
        {"2.70", "2", "2", "3"},
        {"-2.70", "-2", "-3", "-2"},
        {"5.000", "5", "5", "5"},
        {"-5.000", "-5", "-5", "-5"},  // whole already: nothing to round down
        {"-0.5", "0", "-1", "0"},
        {"0.0000000000000000000000000001", "0", "0", "1"},
        {"7922816251426433759354395033.5", "7922816251426433759354395033", "7922816251426433759354395033",
         "7922816251426433759354395034"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decimal::Truncate(D(c.value)).ToString(), c.truncated) << c.value;
        EXPECT_EQ(Decimal::Floor(D(c.value)).ToString(), c.floor) << c.value;
        EXPECT_EQ(Decimal::Ceiling(D(c.value)).ToString(), c.ceiling) << c.value;
    }
}

}  // namespace
}  // namespace velmora
