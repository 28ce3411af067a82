// Decimal text both ways: the default number style of Parse, the general form, "G29" and
// "N0", and a culture with "," as its decimal separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Decimal.hpp"

namespace velmora {
namespace {

// Parses and prints with the same culture, then adds the scale. The two errors stay apart:
// "format" means the text is not a number, "overflow" that it is one but too large.
std::string ParseResult(std::string_view text, const Culture& culture = Culture::Invariant()) {
    try {
        const Decimal d = Decimal::Parse(text, culture);
        return d.ToString(culture) + " scale " + std::to_string(d.Scale());
    } catch (const FormatError&) {
        return "format";
    } catch (const OverflowError&) {
        return "overflow";
    }
}

// A string_view carries its own length, which lets one row hold NUL characters after the 5. A
// plain C string would end at the first NUL and never test them.
struct ParseCase {
    std::string_view text;
    const char* expected;  // text and scale, "format" or "overflow"
};

// One sign may stand before or after the number, not both. Spaces may come before a trailing sign,
// as in "7 -", but not after a leading one, as in "- 5". Group separators may fall anywhere after
// the first digit of the whole part, so "1,2,3" is 123, but not at the front or after the decimal
// point.
TEST(DecimalParse, DefaultNumberStyle) {
    // Digits that do not fit are rounded half to even: the 29-place 0.0...05 becomes 0 and
    // 0.0...15 becomes 2 in the last place, both at scale 28. 7922816251426433759354395033.56
    // would need the coefficient 2^96 at scale 1, so it falls to scale 0 as ...034. At scale 0,
    // Max with .4 rounds down, while .5 ties up past the range.
    const std::vector<ParseCase> cases = {
        {"1.50", "1.50 scale 2"},
        {"0.00", "0.00 scale 2"},
        {"  -12.5\t", "-12.5 scale 1"},
        {"12.5-", "-12.5 scale 1"},
        {"+7", "7 scale 0"},
        {"7 -", "-7 scale 0"},
        {"1,234.5", "1234.5 scale 1"},
        {"1,2,3", "123 scale 0"},
        {"1,", "1 scale 0"},
        {".5", "0.5 scale 1"},
        {"5.", "5 scale 0"},
        {"007.10", "7.10 scale 2"},
        {"0.000000000000000000000000000000000001", "0.0000000000000000000000000000 scale 28"},
        {"0.00000000000000000000000000005", "0.0000000000000000000000000000 scale 28"},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002 scale 28"},
        {"0.000000000000000000000000000150000000000000000000000000000000000001",
         "0.0000000000000000000000000002 scale 28"},
        {"1.00000000000000000000000000000000", "1.0000000000000000000000000000 scale 28"},
        {"7922816251426433759354395033.56", "7922816251426433759354395034 scale 0"},
        {"79228162514264337593543950335", "79228162514264337593543950335 scale 0"},
        {"79228162514264337593543950335.4", "79228162514264337593543950335 scale 0"},
        {"79228162514264337593543950335.5", "overflow"},
        {"79228162514264337593543950336", "overflow"},
        {"100000000000000000000000000000", "overflow"},
        {"2.50000000000000000000000000005", "2.5000000000000000000000000000 scale 28"},
        {"2.50000000000000000000000000015", "2.5000000000000000000000000002 scale 28"},
        {"3.1415926535897932384626433832795", "3.1415926535897932384626433833 scale 28"},
        {std::string_view("5\0\0", 3), "5 scale 0"},
        {"", "format"},
        {"-", "format"},
        {"1e5", "format"},
        {"1.5.5", "format"},
        {"5 .5", "format"},
        {"- 5", "format"},
        {",5", "format"},
        {"1.5,5", "format"},
        {"-5-", "format"},
        {"(5)", "format"},
        {"0x10", "format"},
        {".", "format"},
        {"   ", "format"},
        {"5\x01", "format"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseResult(c.text), c.expected) << '"' << c.text << '"';
}

// Malformed text and overflow both return false instead of throwing, and the 42 stored beforehand
// shows that neither touches the output.
TEST(DecimalParse, TryParseLeavesTheResultOnFailure) {
    Decimal d = Decimal(42);
    EXPECT_FALSE(Decimal::TryParse("abc", d));
    EXPECT_FALSE(Decimal::TryParse("79228162514264337593543950336", d));
    EXPECT_EQ(d, Decimal(42));
    EXPECT_TRUE(Decimal::TryParse("-0.25", d));
    EXPECT_EQ(d.ToString(), "-0.25");
}

struct FormatCase {
    const char* value;
    const char* format;
    const char* expected;
};

TEST(DecimalFormat, GeneralG29AndN0) {
    // "N" rounds halves away from zero, so 2.5 gives 3 where Decimal::Round gives 2. It rounds
    // once from the full value: 1234567.4999999 stays 1,234,567. Grouping comes after rounding,
    // since 999.5 gains a digit and becomes 1,000. "N" alone means two places.
    const std::vector<FormatCase> cases = {
        {"12.246000", "", "12.246000"},
        {"0.0000001", "", "0.0000001"},
        {"-1.50", "G", "-1.50"},
        {"0.00", "", "0.00"},
        {"12.246000", "G29", "12.246"},
        {"1.0", "G29", "1"},
        {"0.0001", "G29", "0.0001"},
        {"0.00001", "G29", "1E-05"},
        {"0.000012345", "G29", "1.2345E-05"},
        {"0.0000000000000000000000000001", "G29", "1E-28"},
        {"-1.50", "G29", "-1.5"},
        {"0.000", "G29", "0"},
        {"79228162514264337593543950335", "G29", "79228162514264337593543950335"},
        {"1234.5", "G2", "1.2E+03"},
        {"0.000012345", "g3", "1.23e-05"},
        {"2.5", "N0", "3"},
        {"-2.5", "N0", "-3"},
        {"0.5", "N0", "1"},
        {"-0.4", "N0", "0"},
        {"0.05", "N0", "0"},
        {"999.5", "N0", "1,000"},
        {"1234567.5", "N0", "1,234,568"},
        {"1234567.4999999", "N0", "1,234,567"},
        {"79228162514264337593543950335", "N0", "79,228,162,514,264,337,593,543,950,335"},
        {"-1234.567", "N", "-1,234.57"},
        {"0.001", "N2", "0.00"},
        {"12", "N3", "12.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::Parse(c.value).ToString(c.format), c.expected) << c.value << " as " << c.format;
}

TEST(DecimalFormat, UnknownFormatsAreErrors) {
    // A known letter is not enough: "G1234", "N-1" and "Gx" fail on what follows it.
    for (const char* format : {"D2", "X", "F2", "G1234", "N-1", "Gx"})
        EXPECT_THROW(Decimal(5).ToString(format), FormatError) << format;
}

TEST(DecimalFormat, EveryTextParsesBackToTheSameValueAndScale) {
    for (const char* text : {"0", "0.000", "-1.50", "0.0000000000000000000000000001", "79228162514264337593543950335",
                             "-7922816251426433759354395033.5", "123456789.123456789"}) {
        const Decimal d = Decimal::Parse(text);
        const Decimal back = Decimal::Parse(d.ToString());
        EXPECT_EQ(back, d);
        // Equality ignores scale, so 1.50 would pass as 1.5 without this second check.
        EXPECT_EQ(back.Scale(), d.Scale());
    }
}

// The two separators swap roles compared with the invariant culture. "1,2,3" is 123 there but an
// error here, because the second comma is a second decimal separator.
TEST(DecimalCulture, CommaDecimalSeparatorWorksBothWays) {
    Culture comma;
    comma.Name = "test";
    comma.DecimalSeparator = ",";
    comma.GroupSeparator = ".";
    EXPECT_EQ(Decimal::Parse("1.5").ToString(comma), "1,5");
    EXPECT_EQ(Decimal::Parse("-0.25").ToString(comma), "-0,25");
    EXPECT_EQ(ParseResult("1,5", comma), "1,5 scale 1");
    EXPECT_EQ(ParseResult("1.234,5", comma), "1234,5 scale 1");
    EXPECT_EQ(ParseResult("1,2,3", comma), "format");
    EXPECT_EQ(Decimal::Parse("1234567.5").ToString("N0", comma), "1.234.568");
    EXPECT_EQ(Decimal::Parse("1234.5").ToString("N2", comma), "1.234,50");
    // The separator also applies inside the exponent form, while the exponent itself is written as
    // before.
    EXPECT_EQ(Decimal::Parse("0.000012345").ToString("G29", comma), "1,2345E-05");
    // The one-argument forms stay invariant whatever the culture passed elsewhere.
    EXPECT_EQ(Decimal::Parse("1,234.5").ToString(), "1234.5");
}

}  // namespace
}  // namespace velmora
