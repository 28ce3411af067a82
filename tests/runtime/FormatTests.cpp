/*
 * Checks that a format string with numbered items and a list of arguments turn into the exact
 * expected text. Most tests are tables of rows handed to one shared runner, which formats them
 * under a given culture and reports a mismatch or an exception row by row. Malformed formats have
 * their own loop, because there the exception is the expected result. The culture test also
 * changes the current culture, which other code reads, and must put the invariant one back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "runtime/Errors.hpp"
#include "runtime/Format.hpp"

namespace velmora {
namespace {

// The argument list is part of the row, so one table can mix argument types and counts.
struct FormatCase {
    const char* format;
    FormatArgs args;
    const char* expected;
};

// Gives decimal arguments an exact scale, which an item without a format must show.
Decimal D(const char* text) { return Decimal::Parse(text); }

// The culture is passed explicitly, so these rows do not depend on the current one.
void ExpectAll(const Culture& culture, const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(Format(culture, c.format, c.args), c.expected) << "format \"" << c.format << "\"";
        } catch (const std::exception& e) {
            // An exception is recorded as a failure of its own row and the loop goes on; uncaught,
            // it would end the test and hide the remaining rows.
            ADD_FAILURE() << "format \"" << c.format << "\" threw: " << e.what();
        }
    }
}

// The item's format is applied first and the result is then padded: 5 as "N0" in width 2 is " 5".
// A positive width pads on the left, a negative one on the right. In "{{{0}}}" the first two
// braces are a literal one, then comes the item, then another literal. "Откат" is five characters
// in ten UTF-8 bytes, so width 6 adds one space.
TEST(FormatTest, ItemsAlignmentAndBraces) {
    ExpectAll(Culture::Invariant(), {
        {"{0,2:N0}", {5}, " 5"},
        {"{0,2:N0}", {1234}, "1,234"},
        {"[{0,4}]", {5}, "[   5]"},
        {"[{0,-4}]", {5}, "[5   ]"},
        {"[{0,3}]", {"abcdef"}, "[abcdef]"},  // never cut
        {"[{0,-2}]", {"abcdef"}, "[abcdef]"},
        {"[{0,6}]", {"Откат"}, "[ Откат]"},  // the width counts characters, not bytes
        {"{{{0}}}", {1}, "{1}"},
        {"{{}}", {}, "{}"},
        {"{{0}}", {7}, "{0}"},
        {"{0}:{1:D2}:{2:D2}", {1, 5, 7}, "1:05:07"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{0} %Рублей%", {"12k"}, "12k %Рублей%"},
        {"{0 }|{0, 3}|{0 , -3 }|", {1}, "1|  1|1  |"},
        {"[{0}]", {FormatArg()}, "[]"},  // a missing argument writes nothing ...
        {"[{0,3}]", {FormatArg()}, "[   ]"},  // ... but is still padded
        {"no items", {}, "no items"},
        {"", {}, ""},
        {"{0}", {"{1}"}, "{1}"},  // an argument's text is not read as a format
    });
}

// The number after "D" counts digits without the sign, so -5 as "D2" is "-05". The largest long
// long has 19 digits and gains one zero under "D20". The smallest one has no positive counterpart
// in its type, and unsigned values above the signed range must not turn negative.
TEST(FormatTest, Integers) {
    ExpectAll(Culture::Invariant(), {
        {"{0}", {-42}, "-42"},
        {"{0:D2}", {5}, "05"},
        {"{0:D2}", {-5}, "-05"},
        {"{0:D2}", {123}, "123"},
        {"{0:D2}", {0}, "00"},
        {"{0:D}", {7}, "7"},
        {"{0:D5}", {42}, "00042"},
        {"{0:d3}", {-7}, "-007"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234567}, "-1,234,567"},
        {"{0:N0}", {999}, "999"},
        {"{0:N0}", {100000}, "100,000"},
        {"{0:N2}", {1234}, "1,234.00"},
        {"{0}", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
        {"{0:N0}", {std::numeric_limits<long long>::min()}, "-9,223,372,036,854,775,808"},
        {"{0:D20}", {std::numeric_limits<long long>::max()}, "09223372036854775807"},
        {"{0}", {4000000000u}, "4000000000"},
        {"{0:D2}", {size_t{7}}, "07"},
        {"{0}", {std::numeric_limits<unsigned long long>::max()}, "18446744073709551615"},
    });
}

// Decimal arguments follow the rules of Decimal's own text: no format keeps the scale, and "N0"
// rounds halves away from zero. -0.4 rounds to zero and loses its sign.
TEST(FormatTest, Decimals) {
    ExpectAll(Culture::Invariant(), {
        {"{0}", {D("1.50")}, "1.50"},
        {"{0}", {D("-1.50")}, "-1.50"},
        {"{0}", {D("12.246000")}, "12.246000"},
        {"{0}", {D("0.0000001")}, "0.0000001"},
        {"{0:G29}", {D("12.246000")}, "12.246"},
        {"{0:N0}", {D("2.5")}, "3"},
        {"{0:N0}", {D("-2.5")}, "-3"},
        {"{0:N0}", {D("0.5")}, "1"},
        {"{0:N0}", {D("-0.4")}, "0"},
        {"{0:N0}", {D("1234567.5")}, "1,234,568"},
        {"{0,2:N0}", {D("5")}, " 5"},
        {"{0,2:N0}", {D("1234")}, "1,234"},
        {"{0} {1}", {D("1.5"), "%Рублей%"}, "1.5 %Рублей%"},
    });
}

// The text has just enough digits to read back as the same double, so 0.1 + 0.2 shows all 17
// digits here, whereas Decimal::FromDouble rounds it to 0.3. 1e15 takes the exponent form, yet
// 1234567890123456, which needs all sixteen digits, stays plain. 0.1f must not be widened first,
// or it would print as 0.10000000149011612.
TEST(FormatTest, DoublesInShortestRoundTripForm) {
    ExpectAll(Culture::Invariant(), {
        {"{0}", {12.0}, "12"},
        {"{0}", {1.5}, "1.5"},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {0.1 + 0.2}, "0.30000000000000004"},
        {"{0}", {-2.25}, "-2.25"},
        {"{0}", {0.0}, "0"},
        {"{0}", {0.0001}, "0.0001"},
        {"{0}", {0.00001}, "1E-05"},
        {"{0}", {-2.5e-10}, "-2.5E-10"},
        {"{0}", {123456789012345.0}, "123456789012345"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {1234567890123456.0}, "1234567890123456"},
        {"{0}", {1.5e300}, "1.5E+300"},
        {"{0}", {std::numeric_limits<double>::quiet_NaN()}, "NaN"},
        {"{0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
        {"{0}", {0.1f}, "0.1"},  // a float keeps its own digits
        {"{0}", {1.0f / 3.0f}, "0.33333334"},
        {"{0:R}", {0.1}, "0.1"},
    });
}

// 1e7f already takes the exponent form, while 16777216, which is larger but needs all eight
// digits, stays plain.
TEST(FormatTest, FloatToStringIsTheShortestTextThatReadsBack) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.0f, "12"},      {1.5f, "1.5"},           {0.1f, "0.1"},     {0.0f, "0"},
        {-0.5f, "-0.5"},    {1.0f / 3.0f, "0.33333334"}, {100.0f, "100"}, {16777216.0f, "16777216"},
        {1e7f, "1E+07"},    {0.0001f, "0.0001"},     {1e-5f, "1E-05"},  {3.4028235e38f, "3.4028235E+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToString(c.value), c.text);
        // Rows with an exponent are checked by their text alone; the others are also read back and
        // must give exactly the same float.
        if (std::string(c.text).find('E') == std::string::npos) {
            EXPECT_EQ(std::stof(c.text), c.value) << c.text;
        }
    }
}

TEST(FormatTest, CultureWithCommaDecimalSeparator) {
    Culture comma;
    comma.Name = "comma";
    comma.DecimalSeparator = ",";
    comma.GroupSeparator = ".";
    ExpectAll(comma, {
        {"{0}", {D("1.5")}, "1,5"},
        {"{0:N0}", {D("1234567.5")}, "1.234.568"},
        {"{0:N0}", {1234567}, "1.234.567"},
        {"{0}", {1.5}, "1,5"},
        {"{0:D2}", {-5}, "-05"},
    });
    // Format without a culture follows the current one.
    Culture::SetCurrent(comma);
    // The text is kept in a local so that the invariant culture is back before the result is
    // checked.
    const std::string text = Format("{0}", {D("2.25")});
    Culture::SetCurrent(Culture::Invariant());
    EXPECT_EQ(text, "2,25");
    EXPECT_EQ(FloatToString(1.5f), "1.5");  // the level label is always invariant
}

TEST(FormatTest, BadFormatsThrow) {
    // The expected text is not used in this table and stays empty.
    const std::vector<FormatCase> cases = {
        {"{0} {1}", {1}, ""},       // index not below the argument count
        {"{0}", {}, ""},
        {"{0", {1}, ""},            // unmatched braces
        {"0}", {1}, ""},
        {"{", {1}, ""},
        {"}", {1}, ""},
        {"{0}}", {1}, ""},
        {"{{0}", {1}, ""},
        {"{0:D2", {1}, ""},
        {"{a}", {1}, ""},           // bad index
        {"{-1}", {1}, ""},
        {"{}", {1}, ""},
        {"{ 0}", {1}, ""},
        {"{0x}", {1}, ""},
        {"{99999999999999999999}", {1}, ""},
        {"{0,}", {1}, ""},          // empty alignment
        {"{0,-}", {1}, ""},
        {"{0,a}", {1}, ""},
        {"{0,99999999999}", {1}, ""},
        {"{0:{1}}", {1, 2}, ""},
        {"{0:D2}", {D("5")}, ""},   // "D" is for integers only
        {"{0:D2}", {5.0}, ""},
        {"{0:D2}", {5.0f}, ""},
        {"{0:X}", {5}, ""},         // formats the game never uses
        {"{0:D100}", {5}, ""},
        {"{0:Q}", {D("5")}, ""},
    };
    for (const auto& c : cases) {
        // A bad index, a missing argument and an unsupported format must all surface as
        // FormatError. An index too large for an integer type is refused too, not wrapped round to
        // a valid one.
        EXPECT_THROW(Format(Culture::Invariant(), c.format, c.args), FormatError) << "format \"" << c.format << "\"";
    }
}

}  // namespace
}  // namespace velmora
