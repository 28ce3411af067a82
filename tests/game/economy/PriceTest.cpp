#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/economy/Price.hpp"
#include "runtime/Culture.hpp"
#include "runtime/Decimal.hpp"
#include "tests/game/economy/EconomyFixture.hpp"

namespace velmora {
namespace {

struct PriceRow {
    const char* Amount;
    const char* B;
    int K;
    const char* Value;
    const char* ShortString;
    bool Max;
};

// A row is named after its amount, in the test list and in failure messages.
void PrintTo(const PriceRow& row, std::ostream* out) { *out << row.Amount; }

class PriceTest : public testing::EconomyFixture, public ::testing::WithParamInterface<PriceRow> {};

TEST_P(PriceTest, ReducesToMantissaAndThousands) {
    const PriceRow& row = GetParam();
    const Price price(Decimal::Parse(row.Amount));
    EXPECT_EQ(price.B(), Decimal::Parse(row.B));
    EXPECT_EQ(price.K(), row.K);
    EXPECT_EQ(price.Value, Decimal::Parse(row.Value));
    EXPECT_EQ(price.Value.Scale(), 0) << "Value is rounded to whole units";
    EXPECT_EQ(price.ShortString, row.ShortString);
    EXPECT_EQ(price.Max, row.Max);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PriceTest,
    ::testing::Values(
        PriceRow{"0", "0", 0, "0", "0", false},
        PriceRow{"999", "999", 0, "999", "999", false},
        PriceRow{"2.5", "2.5", 0, "2", "2.5", false},  // Value halves to even, the text keeps 2.5
        PriceRow{"999.5", "999.5", 0, "1000", "999.5", false},
        PriceRow{"1000", "1", 1, "1000", "1k", false},
        PriceRow{"1234", "1.2", 1, "1200", "1.2k", false},
        PriceRow{"1250", "1.2", 1, "1200", "1.2k", false},  // the half goes to the even digit
        PriceRow{"1350", "1.4", 1, "1400", "1.4k", false},
        PriceRow{"999999", "1.0", 2, "1000000", "1kk", false},  // 1000.0 is divided once more
        PriceRow{"1234567", "1.2", 2, "1200000", "1.2kk", false},
        PriceRow{"12345678", "12.3", 2, "12300000", "12.3kk", false},
        PriceRow{"-1500", "-1.5", 1, "-1500", "-1.5k", false},
        PriceRow{"-999999", "-1.0", 2, "-1000000", "-1kk", false},
        PriceRow{"1000000000000", "1.0", 4, "1000000000000", "1kkkk", false},
        PriceRow{"9223372036854775806", "9.2", 6, "9200000000000000000", "9.2kkkkkk", false},
        PriceRow{"9223372036854775807", "9.2", 6, "9200000000000000000", "9.2kkkkkk", true},
        PriceRow{"0.05", "0.05", 0, "0", "0.05", false},
        PriceRow{"-0.4", "-0.4", 0, "0", "-0.4", false},
        // The whole decimal range reduces without an overflow.
        PriceRow{"79228162514264337593543950335", "79.2", 9, "79200000000000000000000000000",
                 "79.2kkkkkkkkk", true},
        PriceRow{"-79228162514264337593543950335", "-79.2", 9, "-79200000000000000000000000000",
                 "-79.2kkkkkkkkk", false}));

using PriceCultureTest = testing::EconomyFixture;

TEST_F(PriceCultureTest, ShortStringUsesTheCurrentDecimalSeparator) {
    Culture::SetCurrent(MakeCulture(",", "."));
    EXPECT_EQ(Price(Decimal(1234567)).ShortString, "1,2kk");
    EXPECT_EQ(Price(Decimal::Parse("2.5")).ShortString, "2,5");
}

}  // namespace
}  // namespace velmora
