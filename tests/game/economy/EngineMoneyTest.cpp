#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "runtime/Decimal.hpp"
#include "tests/game/economy/EconomyFixture.hpp"

namespace velmora {
namespace {

using EngineMoneyTest = testing::EconomyFixture;

constexpr const char* MaxText = "79228162514264337593543950335";

TEST_F(EngineMoneyTest, DecimalSafeSumCapsAtTheLargestDecimalEitherWay) {
    const struct {
        const char* Value;
        const char* Add;
        const char* Expected;
    } rows[] = {
        {"1.50", "2", "3.50"},  // exact, scale kept
        {"-5", "2", "-3"},
        {MaxText, "0.4", MaxText},
        {MaxText, "0.5", MaxText},  // the tie rounds past the maximum: capped
        {MaxText, "1", MaxText},
        {MaxText, "-1", "79228162514264337593543950334"},
        {"-79228162514264337593543950335", "-1", MaxText},  // below the range: the largest decimal too
    };
    for (const auto& row : rows) {
        const Decimal sum = Engine::SafeSum(Decimal::Parse(row.Value), Decimal::Parse(row.Add));
        EXPECT_EQ(sum.ToString(), row.Expected) << row.Value << " + " << row.Add;
    }
}

TEST_F(EngineMoneyTest, Int64SafeSumCapsAtInt64MaxEitherWay) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    const struct {
        int64_t Value, Add, Expected;
    } rows[] = {
        {2, 3, 5}, {max, 1, max}, {min, -1, max}, {max, -1, max - 1},
        {min, 0, min}, {min, max, -1}, {max, max, max}, {min, min, max},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Engine::SafeSum(row.Value, row.Add), row.Expected) << row.Value << " + " << row.Add;
}

TEST_F(EngineMoneyTest, CalcTotalAddsTheFiveEarningsLeftToRightCapped) {
    Profile::Set(Data::Украдено, Decimal(1));
    Profile::Set(Data::Откачено, Decimal(20));
    Profile::Set(Data::Отжато, Decimal(300));
    Profile::Set(Data::Фондовый_рынок_получено, Decimal(4000));
    Profile::Set(Data::Взятка, Decimal(50000));
    Profile::Set(Data::Деньги, Decimal(999));  // money in hand is not earnings
    EXPECT_EQ(Engine::CalcTotal(), Decimal(54321));

    // Capped at the first overflow, then lowered: the order of the additions shows.
    Profile::Set(Data::Украдено, Decimal::MaxValue);
    Profile::Set(Data::Откачено, Decimal(1));
    Profile::Set(Data::Отжато, Decimal(-5));
    Profile::Set(Data::Фондовый_рынок_получено, Decimal(0));
    Profile::Set(Data::Взятка, Decimal(0));
    EXPECT_EQ(Engine::CalcTotal(), Decimal::MaxValue - Decimal(5));
}

TEST_F(EngineMoneyTest, CalcLevelCountsDoublingsAboveAMillion) {
    const std::pair<const char*, int64_t> rows[] = {
        {"-5", 1},      {"0", 1},       {"999999", 1},        {"1000000", 1},
        {"1999999", 1}, {"2000000", 2}, {"3999999.99", 2},    {"4000000", 3},
        {"1000000000000", 20}, {MaxText, 77},
    };
    for (const auto& [value, level] : rows) EXPECT_EQ(Engine::CalcLevel(Decimal::Parse(value)), level) << value;
}

TEST_F(EngineMoneyTest, GetSignValueOfADecimal) {
    const std::pair<const char*, const char*> rows[] = {
        {"1.23456", "+1.235"}, {"-0.5", "-0.5"}, {"0", "+0"},     {"0.00", "+0"},
        {"1.2345", "+1.234"},  // halves to even
        {"1.0005", "+1"},      {"-1.2355", "-1.236"}, {"12.300", "+12.3"},
        {"-0.0001", "0"},  // negative before rounding: no "+"
    };
    for (const auto& [value, expected] : rows) EXPECT_EQ(Engine::GetSignValue(Decimal::Parse(value)), expected) << value;

    Culture::SetCurrent(MakeCulture(",", "."));
    EXPECT_EQ(Engine::GetSignValue(Decimal::Parse("1.5")), "+1,5");
}

TEST_F(EngineMoneyTest, GetSignValueOfAPrice) {
    const std::pair<const char*, const char*> rows[] = {
        {"1234", "+1.2k"}, {"-1500", "-1.5k"}, {"0", "+0"}, {"2.5", "+2.5"},
        {"-0.4", "-0.4"},  // Value rounds to 0 but the amount is negative: never "+-0.4"
        {"-0.0", "+0"},
    };
    for (const auto& [amount, expected] : rows)
        EXPECT_EQ(Engine::GetSignValue(Price(Decimal::Parse(amount))), expected) << amount;
}

}  // namespace
}  // namespace velmora
