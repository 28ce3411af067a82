#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/Income.hpp"
#include "game/economy/Incomes.hpp"
#include "game/economy/Price.hpp"
#include "game/state/Data.hpp"
#include "runtime/Decimal.hpp"
#include "tests/economy/EconomyFixture.hpp"

namespace velmora {
namespace {

using IncomesTest = testing::EconomyFixture;

// Expected values are parsed from text because a fraction such as 0.025 has no integer form and
// the highest prices do not fit in 64 bits.
Decimal D(const char* text) { return Decimal::Parse(text); }

// Leaves the level out, so it also pins the default level of 0. Amounts are compared through
// Value, the number, and ShortString, the text a player reads.
TEST_F(IncomesTest, BaseEntryOfRoadRepair) {
    const Income income = Incomes::GetIncome(Data::Ремонт_дорог);
    EXPECT_EQ(income.Data, Data::Ремонт_дорог);
    EXPECT_EQ(income.Price.Value, Decimal(50000));
    EXPECT_EQ(income.Price.ShortString, "50k");
    EXPECT_EQ(income.Thief.Value, Decimal(0));
    EXPECT_EQ(income.Rollback.Value, Decimal(1000));
    // Texts are held as table keys, not as translated strings: the key's name plus an index, where
    // 0 is the description and the comments count up from 1.
    EXPECT_EQ(income.Description, "%Ремонт_дорог0%");
    EXPECT_EQ(income.Comments, (std::vector<std::string>{"%Ремонт_дорог1%", "%Ремонт_дорог2%", "%Ремонт_дорог3%"}));
    EXPECT_EQ(income.Grade.ToString(), "1.5");
    EXPECT_EQ(income.Limit, 500);
    EXPECT_EQ(income.Level, 0);
}

// The factor is grade^(level/4) with a fractional exponent, so a price also rises between
// multiples of four. For a grade of 1.5 at level 1 the factor is about 1.1067: 50000 becomes about
// 55334, reduced to 55.3k. At level 4 it is exactly 1.5, which gives 75000.
TEST_F(IncomesTest, PriceGrowsByGradeEveryFourLevels) {
    const struct {
        Data Key;
        int Level;
        const char* Value;
        const char* ShortString;
    } rows[] = {
        {Data::Ремонт_дорог, 0, "50000", "50k"},  // a factor of exactly 1
        {Data::Ремонт_дорог, 1, "55300", "55.3k"},
        {Data::Ремонт_дорог, 4, "75000", "75k"},
        {Data::Благотворительность, 0, "1000", "1k"},
        {Data::Благотворительность, 4, "2000", "2k"},
        {Data::Благотворительность, 8, "4000", "4k"},
        {Data::Благотворительность, 40, "1000000", "1kk"},  // 1000 x 2^10 = 1024000, reduced
        {Data::Нанотехнологии, 4, "467500000", "467.5kk"},  // 275000k x 1.70
        {Data::Водка, 8, "6200000000", "6.2kkk"},  // 1000000k x 2.5^2 = 6.25kkk, the half to even
    };
    for (const auto& row : rows) {
        const Income income = Incomes::GetIncome(row.Key, row.Level);
        // Value and ShortString must tell the same story: the rounding shown to the player is also
        // in the amount itself, so 1024000 is worth 1000000 here and not just displayed as 1kk.
        EXPECT_EQ(income.Price.Value, D(row.Value)) << DataName(row.Key) << " level " << row.Level;
        EXPECT_EQ(income.Price.ShortString, row.ShortString) << DataName(row.Key) << " level " << row.Level;
        EXPECT_EQ(income.Level, row.Level);
    }
}

// Theft and kickback are independent sides of a row: one may be a plain amount while the other is
// a fraction, as with Антимонопольная_политика, which has a theft of 35000 and a kickback bonus of
// 0.01. Where a side has a bonus, its amount must be zero.
TEST_F(IncomesTest, BonusRowsReplaceTheirAmountByAFraction) {
    const struct {
        Data Key;
        const char* Thief;
        const char* ThiefBonus;
        const char* Rollback;
        const char* RollbackBonus;
    } rows[] = {
        {Data::Налоговая_реформа, "0", "0.02", "0", "0"},
        {Data::Антимонопольная_политика, "35000", "0", "0", "0.01"},
        {Data::Банк, "-20000", "0", "0", "0.005"},
        {Data::Мировое_господство, "0", "5", "0", "0.5"},
        {Data::Китай, "0", "0.10", "0", "0.025"},
        {Data::Эмбарго, "-250000", "0", "0", "0.05"},
        {Data::Дотации_Чечне, "100000", "0", "-5000", "0"},  // a row without bonuses
    };
    for (const auto& row : rows) {
        // The same expectations hold at both levels: for these rows the level raises the price and
        // leaves amounts and bonuses alone. Водка is absent from the list because its bonus does
        // depend on the level.
        for (int level : {0, 3}) {
            const Income income = Incomes::GetIncome(row.Key, level);
            EXPECT_EQ(income.Thief.Value, D(row.Thief)) << DataName(row.Key);
            // Compared as text, so Китай must keep 0.10 as written; 0.1 would fail although the
            // number is equal.
            EXPECT_EQ(income.ThiefBonus.ToString(), row.ThiefBonus) << DataName(row.Key);
            EXPECT_EQ(income.Rollback.Value, D(row.Rollback)) << DataName(row.Key);
            EXPECT_EQ(income.RollbackBonus.ToString(), row.RollbackBonus) << DataName(row.Key);
        }
    }
}

// A grade built from a floating-point number or normalised on the way would print 1.7, which is
// why these checks go through ToString.
TEST_F(IncomesTest, GradesKeepTheScaleWritten) {
    EXPECT_EQ(Incomes::GetIncome(Data::Нанотехнологии).Grade.ToString(), "1.70");
    EXPECT_EQ(Incomes::GetIncome(Data::Поддержка_рубля).Grade.ToString(), "1.70");
    EXPECT_EQ(Incomes::GetIncome(Data::Эффективность_рэкета).Grade.ToString(), "2.25");
    EXPECT_EQ(Incomes::GetIncome(Data::Эффективность_рэкета).Limit, 40);
}

// The bonus grows by 0.005 a level: level 3 gives 0.015 and level 100 gives 0.5. The text must
// have no trailing zeros, so level 10 has to print 0.05 and not 0.050. The plain kickback amount
// stays zero at each level tested.
TEST_F(IncomesTest, VodkaKickbackBonusFollowsTheLevel) {
    const std::pair<int, const char*> rows[] = {{0, "0"}, {1, "0.005"}, {3, "0.015"}, {10, "0.05"}, {100, "0.5"}};
    for (const auto& [level, bonus] : rows) {
        const Income income = Incomes::GetIncome(Data::Водка, level);
        EXPECT_EQ(income.RollbackBonus.ToString(), bonus) << level;
        EXPECT_EQ(income.Rollback.Value, Decimal(0));
        EXPECT_EQ(income.Limit, 100);
    }
    // Without a level the bonus is that of level 0, which is zero.
    EXPECT_EQ(Incomes::GetIncome(Data::Водка).RollbackBonus, Decimal(0));
}

TEST_F(IncomesTest, CommentOnlyAndDefaultRows) {
    const Income theft = Incomes::GetIncome(Data::Воровство);
    EXPECT_EQ(theft.Price.Value, Decimal(0));
    ASSERT_EQ(theft.Comments.size(), 12u);
    EXPECT_EQ(theft.Comments.front(), "%Воровство1%");
    EXPECT_EQ(theft.Comments.back(), "%Воровство12%");
    EXPECT_EQ(Incomes::GetIncome(Data::Взятка_предложена).Comments.size(), 3u);

    for (Data key : {Data::Проведение_саммита_G8, Data::Газовые_контракты_с_Турцией, static_cast<Data>(4),
                     static_cast<Data>(21), Data::Деньги, Data::Пожертвовано, static_cast<Data>(999)}) {
        const Income income = Incomes::GetIncome(key, 7);
        EXPECT_EQ(income.Data, key);
        EXPECT_EQ(income.Price.Value, Decimal(0)) << DataName(key);
        EXPECT_EQ(income.Thief.Value, Decimal(0));
        EXPECT_EQ(income.Rollback.Value, Decimal(0));
        EXPECT_TRUE(income.Comments.empty()) << DataName(key);
        EXPECT_EQ(income.Grade, Decimal(2));
        EXPECT_EQ(income.Limit, 500);
    }
    EXPECT_EQ(Incomes::GetIncome(Data::Проведение_саммита_G8).Description, "%Проведение_саммита_G80%");
}

TEST_F(IncomesTest, EveryRowBuildsAtLevelsZeroAndFiveHundred) {
    // A copy of the full key list, so that two raw values can be added to it.
    std::vector<Data> keys(AllData().begin(), AllData().end());
    keys.push_back(static_cast<Data>(4));
    keys.push_back(static_cast<Data>(21));
    for (Data key : keys) {
        const Income base = Incomes::GetIncome(key, 0);
        // Leaving the level out must equal passing 0.
        EXPECT_EQ(base.Price.Value, Incomes::GetIncome(key).Price.Value) << DataName(key);
        // Level 500 is the limit of most rows. With a grade of 2 the factor there is 2^125, about
        // 4.3e37, while the largest decimal is about 7.9e28, so the price calculation has to cope
        // with a result it cannot hold.
        for (int level : {0, 500}) {
            const Income income = Incomes::GetIncome(key, level);
            EXPECT_EQ(income.Level, level);
            EXPECT_EQ(income.Comments.size(), base.Comments.size());
            // A factor built from a grade below 1 does not grow with the level, so the comparison
            // is made only where growth is due. The catalogue's rows with a grade of 0 are skipped
            // by this.
            if (income.Grade >= Decimal(1)) {
                EXPECT_GE(income.Price.Value, base.Price.Value) << DataName(key);
            }
        }
    }
}

TEST_F(IncomesTest, CharityBeyondTheDecimalRangeIsAMaxPrice) {
    // From level 345 on, 1000 x 2^(level/4) leaves the decimal range: the price is the largest
    // one, Max is set, and the price never falls from one level to the next.
    const Price top(Decimal::MaxValue);
    Decimal previous = Decimal(0);
    for (int level = 0; level <= 500; ++level) {
        const Income income = Incomes::GetIncome(Data::Благотворительность, level);
        EXPECT_GE(income.Price.Value, previous) << level;
        previous = income.Price.Value;
        if (level >= 345) {
            EXPECT_TRUE(income.Price.Max) << level;
            EXPECT_EQ(income.Price.Value, top.Value) << level;
            EXPECT_EQ(income.Price.ShortString, top.ShortString) << level;
        }
    }
    EXPECT_FALSE(Incomes::GetIncome(Data::Благотворительность, 212).Price.Max);
    EXPECT_TRUE(Incomes::GetIncome(Data::Благотворительность, 213).Price.Max);
    EXPECT_NE(Incomes::GetIncome(Data::Благотворительность, 344).Price.Value, top.Value);
}

}  // namespace
}  // namespace velmora
