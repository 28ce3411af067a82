// Decimal arithmetic: the scale each operation gives, the one rounding rule, overflow and
// division by zero. Values are written as their general text, which shows the scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Decimal.hpp"

namespace velmora {
namespace {

// The text fixes the scale of the operand, which decides the scale of most results below.
Decimal D(const char* text) { return Decimal::Parse(text); }

// 2^96 - 1, the largest coefficient, at scale 0. It ends in an odd digit, so a tie just above it
// rounds up to 2^96 and overflows.
const char* const Max = "79228162514264337593543950335";
// The range is symmetric: the smallest value is the largest one with its sign turned.
const char* const Min = "-79228162514264337593543950335";

// One row reads as "a op b gives expected". The operands stay text until Apply parses them.
struct BinaryCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;  // general text, or "overflow" / "divide by zero"
};

// Parsing happens inside the try as well, so an operand too large to parse would also come out as
// "overflow". The two errors map to different words, which keeps a division by zero from passing
// as an overflow.
std::string Apply(const BinaryCase& c) {
    try {
        const Decimal a = D(c.a), b = D(c.b);
        switch (c.op) {
            case '+': return (a + b).ToString();
            case '-': return (a - b).ToString();
            case '*': return (a * b).ToString();
            case '/': return (a / b).ToString();
            case '%': return (a % b).ToString();
        }
    } catch (const OverflowError&) {
        return "overflow";
    } catch (const DivideByZeroError&) {
        return "divide by zero";
    }
    // Reached only for an operator the switch does not know. The text matches no expected value in
    // the tables, so a mistyped row fails.
    return "bad op";
}

// The failing expression is added to the message, since the line number is the same for all rows.
void ExpectAll(const std::vector<BinaryCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(Apply(c), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
}

// 10 + 0.0000000000000000000000000005 would need the coefficient 10^29 + 5, which is above 2^96,
// so one digit is dropped; the tie goes to the even 0. With ...0015 the digit before the tie is 1
// and becomes 2. Max + 0.4 rounds back to Max, but Max + 0.5 ties up to 2^96 and overflows, while
// Min + 0.5 ties to the even ...334.
TEST(DecimalArithmetic, AddAndSubtractKeepTheLargerScale) {
    ExpectAll({
        {"1.50", '+', "2", "3.50"},
        {"1.50", '-', "0.50", "1.00"},
        {"1.5", '-', "1.5", "0.0"},
        {"-1.5", '+', "1.5", "0.0"},
        {"2", '-', "3.25", "-1.25"},
        {"-2", '+', "3.25", "1.25"},
        {"-2.5", '+', "1", "-1.5"},
        {"18446744073709551615", '+', "0.5", "18446744073709551615.5"},
        {"1844674407370955161.5", '+', "0.01", "1844674407370955161.51"},
        {"-18446744073709551615", '-', "18446744073709551615", "-36893488147419103230"},
        {"-2.5", '-', "-2.5", "0.0"},
        {"1", '+', "0.0000000000000000000000000001", "1.0000000000000000000000000001"},
        {"10", '+', "0.0000000000000000000000000005", "10.000000000000000000000000000"},
        {"10", '+', "0.0000000000000000000000000015", "10.000000000000000000000000002"},
        {"96270.981103308", '-', "0.0000000000328805555276948", "96270.98110330796711944447231"},
        {Max, '+', "0.4", Max},
        {Max, '+', "0.5", "overflow"},
        {Max, '+', "1", "overflow"},
        {Min, '-', "1", "overflow"},
        {Max, '-', Max, "0"},
        {Max, '+', Min, "0"},
        {Min, '+', "0.5", "-79228162514264337593543950334"},
    });
}

// The scales add up, as in 1.50 * 2.0 = 3.000, until the scale passes 28 or the coefficient passes
// 96 bits; then digits are rounded off. 3.9614081257132168796771975168 * 2 has the coefficient
// 2^96, one too many, so it drops to 27 places and ends in ...034. At scale 0 no digit is left to
// drop, and the product overflows.
TEST(DecimalArithmetic, MultiplyAddsTheScales) {
    ExpectAll({
        {"1.50", '*', "2", "3.00"},
        {"1.50", '*', "2.0", "3.000"},
        {"-1.5", '*', "-1.5", "2.25"},
        {"0.0000000000000000000000000001", '*', "0.1", "0.0000000000000000000000000000"},
        {"97090.2396352451", '*', "0.00000360555626154205", "0.3500643214514760909688557065"},
        {Max, '*', "1.1", "overflow"},
        {Max, '*', "1", Max},
        {Max, '*', "0.1", "7922816251426433759354395033.5"},
        {Max, '*', "0.01", "792281625142643375935439503.35"},
        {"7922816251426433759354395033.5", '*', "10.0", Max},
        {"7922816251426433759354395033.6", '*', "10", "overflow"},
        {"3.9614081257132168796771975168", '*', "2", "7.922816251426433759354395034"},  // 2^96 one digit shorter
        {"79228162514264337593543950.335", '*', "1.000", "79228162514264337593543950.335"},
        {"-79228162514264337593543950335", '*', "-1", Max},
    });
}

// The scale of a zero product depends on the size of the coefficients. Up to 4294967295, which is
// 2^32 - 1, the scales still add: 4294967295 * 0.0 is "0.0". From 4294967296 on the result is a
// bare "0". Small factors whose scales add to 40 give 28 zeros, but a sum of 48 gives "0" again.
TEST(DecimalArithmetic, ZeroProductsKeepATraceOfTheirFactors) {
    ExpectAll({
        {"0", '*', "1.5", "0.0"},
        {"1", '*', "0.000000", "0.000000"},
        {"0.00000000000000000000", '*', "0.00000000000000000000", "0.0000000000000000000000000000"},
        {"0.000000000000000000000000", '*', "0.000000000000000000000000", "0"},
        {"123456789012345678901", '*', "0.00", "0"},
        {"0", '*', "131981.39370081076013342255", "0"},
        {"4294967296", '*', "0.0", "0"},
        {"4294967295", '*', "0.0", "0.0"},
    });
}

// The natural scale is the dividend's scale minus the divisor's: 3.00 / 1.5 gives 2 - 1 = 1, so
// "2.0". Where the difference is negative it becomes 0, as in 100 / 1.00.
TEST(DecimalArithmetic, DivideKeepsAnExactQuotientsNaturalScale) {
    ExpectAll({
        {"1.00", '/', "1", "1.00"},
        {"3.00", '/', "1.5", "2.0"},
        {"6.0", '/', "2.0", "3"},
        {"100", '/', "1.00", "100"},
        {"1.0", '/', "2", "0.5"},
        {"0.00", '/', "5", "0.00"},
        {"0", '/', "0.05", "0"},
    });
}

// When the natural scale cannot hold the quotient, digits are added until it is exact or no more
// fit, and the last one is rounded. 100 / 3 gets one fraction digit fewer than 10 / 3 because the
// whole part takes the room. Zeros left by rounding are dropped: 0.0000000000000000000000000019 /
// 2 is 9.5 x 10^-28, which ties to 10 x 10^-28 and prints with 27 places.
TEST(DecimalArithmetic, DivideAddsDigitsUntilExactOrFull) {
    ExpectAll({
        {"1", '/', "4", "0.25"},
        {"10", '/', "4", "2.5"},
        {"1", '/', "0.08", "12.5"},
        {"2", '/', "0.5", "4"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"10", '/', "3", "3.3333333333333333333333333333"},
        {"100", '/', "3", "33.333333333333333333333333333"},
        {"0.0000000000000000000000000019", '/', "2", "0.000000000000000000000000001"},
        {"0.0000000000000000000000000001", '/', "2", "0"},
        {"-31279.6023354305", '/', "0.0651005386212378", "-480481.46755618594357275001359"},
        // Divisors of 2^64 and more, with an exact tie on the first digit that does not fit:
        // ...0345 keeps 19 fraction digits and rounds to the even 4; 1.5 and 0.5 x 10^-28 to even.
        {"15845632502852867518708790069", '/', "20000000000000000000", "792281625.1426433759354395034"},
        {"3", '/', "20000000000000000000000000000", "0.0000000000000000000000000002"},
        {"1", '/', "20000000000000000000000000000", "0"},
        {Max, '/', "3", "26409387504754779197847983445"},
        {Max, '/', "0.1", "overflow"},
        {Max, '/', "0.5", "overflow"},
        {"1", '/', "0", "divide by zero"},
        {"0", '/', "0", "divide by zero"},
        {"0.00", '/', "0.000", "divide by zero"},
    });
}

// The result must be exact even where bringing both operands to one scale needs far more than 96
// bits. For Max and 11 x 10^-28 that means Max x 10^28 modulo 11: 10^28 leaves 1 and Max leaves 8,
// so the remainder is 8 x 10^-28. A dividend smaller than the divisor comes back unchanged, scale
// included.
TEST(DecimalArithmetic, RemainderTakesTheDividendsSign) {
    ExpectAll({
        {"7", '%', "3", "1"},
        {"-7", '%', "3", "-1"},
        {"7.5", '%', "2", "1.5"},
        {"0.00", '%', "5", "0.00"},
        {"2", '%', "7.25", "2"},
        {"7.25", '%', "7.250", "0.000"},
        // Exact; the reference runtime answered 0.000000522083083953752768512 here.
        {"7922816251426433759354394972.8", '%', "-0.000001000000000000000000000", "0.000000000000000000000000000"},
        {"7922816251426433759354394991.1", '%', "0.100000000000000000000000000", "0.000000000000000000000000000"},
        {Max, '%', "0.0000000000000000000000000011", "0.0000000000000000000000000008"},
        {"1", '%', "0", "divide by zero"},
    });
}

// These zeros come from sums, a difference, a product and a negation with a negative operand, at
// several scales, since each operation could leave a sign behind by its own route.
TEST(DecimalArithmetic, NegativeZeroEqualsZeroAndPrintsWithoutSign) {
    const Decimal zeros[] = {D("-1.5") + D("1.5"), D("-1.5") + D("1.50"), D("-1.50") - D("-1.5000000000000000000000"),
                             D("0") * D("-1"), -D("0.00")};
    for (const Decimal& z : zeros) {
        EXPECT_EQ(z, Decimal::Zero);
        EXPECT_FALSE(z < Decimal::Zero);
        EXPECT_FALSE(Decimal::Zero < z);
        // Equal values must hash alike, or a hashed container would treat the zeros as different
        // keys.
        EXPECT_EQ(z.Hash(), Decimal::Zero.Hash());
        EXPECT_EQ(z.ToString().find('-'), std::string::npos) << z.ToString();
        EXPECT_EQ(z.ToString("G29"), "0");
        EXPECT_EQ(z.ToString("N0"), "0");
        // Nor does anything made from it show a sign.
        for (const Decimal& made : {-z, z * D("-1"), z / D("-2"), z + z, z - D("0.00"), Decimal::Round(z, 0)})
            EXPECT_EQ(made.ToString().find('-'), std::string::npos) << made.ToString();
    }
}

// Equality and hash must agree across scales, so 100 and 100.0000 hash alike.
TEST(DecimalComparison, ValueOrderIgnoresScale) {
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("1.50").Hash(), D("1.5").Hash());
    EXPECT_EQ(D("100").Hash(), D("100.0000").Hash());
    EXPECT_LT(D("-2"), D("-1.99"));
    EXPECT_LT(D("-0.01"), D("0"));
    EXPECT_GT(D(Max), D("79228162514264337593543950334"));
    // Both operands have the same coefficient, ...950334, and differ only in scale. A comparison
    // that skipped the scale would call them equal.
    EXPECT_LT(D("-79228162514264337593543950334"), D("-7922816251426433759354395033.4"));
    EXPECT_LT(D("0.0000000000000000000000000001"), D(Max));
    EXPECT_GT(D("7922816251426433759354395033.6"), D("7922816251426433759354395033"));
    EXPECT_EQ(Decimal::Compare(D(Min), Decimal::MinValue), 0);
}

// 1.0 and 1.00 compare equal, so only the printed scale reveals which argument came back.
TEST(DecimalComparison, MaxReturnsItsFirstArgumentAndMinItsSecondOnTies) {
    EXPECT_EQ(Decimal::Max(D("1.0"), D("1.00")).ToString(), "1.0");
    EXPECT_EQ(Decimal::Min(D("1.0"), D("1.00")).ToString(), "1.00");
    EXPECT_EQ(Decimal::Max(D("1"), D("2")).ToString(), "2");
    EXPECT_EQ(Decimal::Min(D("1"), D("-2")).ToString(), "-2");
}

TEST(DecimalConstruction, IntegersAndPartsAreExact) {
    // The magnitude of INT64_MIN does not fit in an int64, so it has to be formed without negating
    // in that type.
    EXPECT_EQ(Decimal(INT64_MIN).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(UINT64_MAX).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal(-5).ToString(), "-5");
    EXPECT_EQ(Decimal::MaxValue.ToString(), Max);
    EXPECT_EQ(Decimal::MinValue.ToString(), Min);
    // Coefficient 150, negative, scale 2: the value is -150 / 10^2.
    EXPECT_EQ(Decimal::FromParts(150, 0, 0, true, 2).ToString(), "-1.50");
    // Scale 28 is the limit, so 29 is refused rather than rounded.
    EXPECT_THROW(Decimal::FromParts(1, 0, 0, false, 29), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace velmora
