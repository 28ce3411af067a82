#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/Income.hpp"
#include "game/economy/Incomes.hpp"
#include "game/economy/Price.hpp"
#include "game/state/Data.hpp"
#include "runtime/Decimal.hpp"
#include "tests/game/economy/EconomyFixture.hpp"

namespace velmora {
namespace {

using IncomesTest = testing::EconomyFixture;

Decimal D(const char* text) { return Decimal::Parse(text); }

TEST_F(IncomesTest, BaseEntryOfRoadRepair) {
    const Income income = Incomes::GetIncome(Data::Ремонт_дорог);
    EXPECT_EQ(income.Data, Data::Ремонт_дорог);
    EXPECT_EQ(income.Price.Value, Decimal(50000));
    EXPECT_EQ(income.Price.ShortString, "50k");
    EXPECT_EQ(income.Thief.Value, Decimal(0));
    EXPECT_EQ(income.Rollback.Value, Decimal(1000));
    EXPECT_EQ(income.Description, "%Ремонт_дорог0%");
    EXPECT_EQ(income.Comments, (std::vector<std::string>{"%Ремонт_дорог1%", "%Ремонт_дорог2%", "%Ремонт_дорог3%"}));
    EXPECT_EQ(income.Grade.ToString(), "1.5");
    EXPECT_EQ(income.Limit, 500);
    EXPECT_EQ(income.Level, 0);
}

// The whole catalogue at level 0, as the game's table gives it: price, theft and kickback in
// thousands, bonuses as fractions, grade with the scale written.
TEST_F(IncomesTest, EveryCatalogueRowAtLevelZero) {
    const struct {
        Data Key;
        int64_t Price, Theft, Kickback;
        const char* ThiefBonus;
        const char* RollbackBonus;
        size_t Comments;
        const char* Grade;
        int Limit;
    } rows[] = {
        {Data::Ремонт_дорог, 50, 0, 1, "0", "0", 3, "1.5", 500},
        {Data::Борьба_с_нелегалами, 40, 1, 0, "0", "0", 3, "1.5", 500},
        {Data::Борьба_с_коррупцией, 0, 0, 0, "0", "0", 3, "0", 500},
        {Data::Митинг_нашистов, 250, 4, 2, "0", "0", 3, "1.5", 500},
        {Data::Акцизы_на_бензин, 2000, 2, 6, "0", "0", 3, "1.5", 500},
        {Data::Поддержка_гос_предприятий, 5000, 4, 8, "0", "0", 3, "1.5", 500},
        {Data::Антимонопольная_политика, 200000, 35, 0, "0", "0.01", 3, "1.75", 500},
        {Data::Госзакупки, 7500, 10, 4, "0", "0", 3, "1.5", 500},
        {Data::Налоговая_реформа, 20000, 0, 0, "0.02", "0", 3, "1.75", 500},
        {Data::Реформа_ЖКХ, 10000, 12, 8, "0", "0", 3, "1.75", 500},
        {Data::Пенсионная_реформа, 15000, 20, 4, "0", "0", 3, "1.75", 500},
        {Data::Строительство_нефтепровода, 75000, 45, 15, "0", "0", 3, "1.75", 500},
        {Data::Модернизация_российской_армии, 1000000, 125, 25, "0", "0", 3, "2", 500},
        {Data::Нанотехнологии, 275000, 30, 15, "0", "0", 3, "1.70", 500},
        {Data::Строительство_резиденций, 750000, 150, 20, "0", "0", 3, "2", 500},
        {Data::Транспорт_премиум_класса, 5000, 20, 0, "0", "0", 4, "1.5", 500},
        {Data::Яхта_и_личный_самолет, 350000, 100, 10, "0", "0", 3, "2", 500},
        {Data::Кредиты_СНГ, 5000000, 200, 0, "0", "0.02", 3, "2", 500},
        {Data::Строительство_олимпийских_объектов, 25000000, 400, 100, "0", "0", 3, "2", 500},
        {Data::Поднять_Россию_с_колен, 1000000000, 0, 0, "0.25", "0.1", 5, "2", 500},
        {Data::Дотации_Чечне, 100000, 100, -5, "0", "0", 3, "1.75", 500},
        {Data::Возрождение_Империи, 10000000000, 10000, 2000, "0", "0", 3, "2", 500},
        {Data::Мировое_господство, 100000000000, 0, 0, "5", "0.5", 3, "2", 500},
        {Data::Подготовка_к_ЧМ_по_футболу, 500000, 50, 30, "0", "0", 3, "2", 500},
        {Data::Освоение_космоса, 10000000, 150, 60, "0", "0", 6, "2", 500},
        {Data::Банк, 50000, -20, 0, "0", "0.005", 3, "1.75", 500},
        {Data::Крым, 100000000, 0, 500, "0", "0", 3, "2", 500},
        {Data::Поставки_вооружений, 50000000, 0, 0, "0.06", "0", 3, "2", 500},
        {Data::Фильм, 8000, 0, 10, "0", "0", 3, "1.5", 500},
        {Data::Реформа_образования, 30000, 25, 8, "0", "0", 3, "1.75", 500},
        {Data::Реформа_здравоохранения, 40000, 20, 10, "0", "0", 3, "1.75", 500},
        {Data::Эффективность_рэкета, 20000000, -200, 0, "0", "0", 1, "2.25", 40},
        {Data::Таймаут_рэкета, 15000000, 0, -40, "0", "0", 1, "2.25", 40},
        {Data::Защита_авторских_прав, 8000, 8, 5, "0", "0", 3, "1.5", 500},
        {Data::Контроль_СМИ, 1000, 8, 0, "0", "0", 3, "1.5", 500},
        {Data::Противодействие_НАТО, 3000000, 100, 40, "0", "0", 3, "2", 500},
        {Data::Благотворительность, 1, 0, 0, "0", "0", 1, "2", 500},
        {Data::Национальная_платежная_система, 800000, 220, 0, "0", "0", 3, "2", 500},
        {Data::Лесное_хозяйство, 12500, 8, 10, "0", "0", 3, "1.75", 500},
        {Data::Игорный_бизнес, 400000, 150, 0, "0", "0", 3, "2", 500},
        {Data::Запрет_пропаганды_гомосексуализма, 4000, 0, 8, "0", "0", 3, "1.5", 500},
        {Data::Санкции_против_США, 1500, 2, 4, "0", "0", 3, "1.5", 500},
        {Data::ЕАЭС, 4000000, 50, 75, "0", "0", 3, "2", 500},
        {Data::Китай, 500000000, 0, 0, "0.10", "0.025", 3, "2", 500},
        {Data::ЛатинскаяАмерика, 150000000, 1000, 0, "0", "0", 3, "2", 500},
        {Data::Донбасс, 250000000, 250, 0, "0", "0.025", 3, "2", 500},
        {Data::Эмбарго, 500000000, -250, 0, "0", "0.05", 3, "2", 500},
        {Data::Арктика, 700000000, 2000, -200, "0", "0", 3, "2", 500},
        {Data::МироваяАрена, 750000000, 500, 250, "0", "0", 3, "2", 500},
        {Data::Водка, 1000000, 0, 0, "0", "0", 3, "2.5", 100},  // its bonus follows the level
        {Data::Поддержка_рубля, 250000, 75, 15, "0", "0", 3, "1.70", 500},
        {Data::Уничтожение_санкционных_продуктов, 40000000, 500, 0, "0", "0", 3, "1.5", 500},
        {Data::Военные_учения, 2000000, 250, 0, "0", "0", 3, "2", 500},
        {Data::Автопром, 300000, 0, 0, "0", "0.04", 3, "2", 500},
        {Data::Воровство, 0, 0, 0, "0", "0", 12, "0", 500},
        {Data::Взятка, 0, 0, 0, "0", "0", 3, "0", 500},
        {Data::Взятка_предложена, 0, 0, 0, "0", "0", 3, "0", 500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(DataName(row.Key));
        const Income income = Incomes::GetIncome(row.Key);
        EXPECT_EQ(income.Price.Value, Decimal(row.Price) * Decimal(1000));
        EXPECT_EQ(income.Thief.Value, Decimal(row.Theft) * Decimal(1000));
        EXPECT_EQ(income.Rollback.Value, Decimal(row.Kickback) * Decimal(1000));
        EXPECT_EQ(income.ThiefBonus, D(row.ThiefBonus));
        EXPECT_EQ(income.RollbackBonus, D(row.RollbackBonus));
        EXPECT_EQ(income.Comments.size(), row.Comments);
        EXPECT_EQ(income.Grade.ToString(), row.Grade);
        EXPECT_EQ(income.Limit, row.Limit);
        EXPECT_EQ(income.Level, 0);
    }
}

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
        EXPECT_EQ(income.Price.Value, D(row.Value)) << DataName(row.Key) << " level " << row.Level;
        EXPECT_EQ(income.Price.ShortString, row.ShortString) << DataName(row.Key) << " level " << row.Level;
        EXPECT_EQ(income.Level, row.Level);
    }
}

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
        for (int level : {0, 3}) {
            const Income income = Incomes::GetIncome(row.Key, level);
            EXPECT_EQ(income.Thief.Value, D(row.Thief)) << DataName(row.Key);
            EXPECT_EQ(income.ThiefBonus.ToString(), row.ThiefBonus) << DataName(row.Key);
            EXPECT_EQ(income.Rollback.Value, D(row.Rollback)) << DataName(row.Key);
            EXPECT_EQ(income.RollbackBonus.ToString(), row.RollbackBonus) << DataName(row.Key);
        }
    }
}

TEST_F(IncomesTest, GradesKeepTheScaleWritten) {
    EXPECT_EQ(Incomes::GetIncome(Data::Нанотехнологии).Grade.ToString(), "1.70");
    EXPECT_EQ(Incomes::GetIncome(Data::Поддержка_рубля).Grade.ToString(), "1.70");
    EXPECT_EQ(Incomes::GetIncome(Data::Эффективность_рэкета).Grade.ToString(), "2.25");
    EXPECT_EQ(Incomes::GetIncome(Data::Эффективность_рэкета).Limit, 40);
}

TEST_F(IncomesTest, VodkaKickbackBonusFollowsTheLevel) {
    const std::pair<int, const char*> rows[] = {{0, "0"}, {1, "0.005"}, {3, "0.015"}, {10, "0.05"}, {100, "0.5"}};
    for (const auto& [level, bonus] : rows) {
        const Income income = Incomes::GetIncome(Data::Водка, level);
        EXPECT_EQ(income.RollbackBonus.ToString(), bonus) << level;
        EXPECT_EQ(income.Rollback.Value, Decimal(0));
        EXPECT_EQ(income.Limit, 100);
    }
    EXPECT_EQ(Incomes::GetIncome(Data::Водка).RollbackBonus, Decimal(0));
}

TEST_F(IncomesTest, CommentOnlyAndDefaultRows) {
    const Income theft = Incomes::GetIncome(Data::Воровство);
    EXPECT_EQ(theft.Price.Value, Decimal(0));
    ASSERT_EQ(theft.Comments.size(), 12u);
    EXPECT_EQ(theft.Comments.front(), "%Воровство1%");
    EXPECT_EQ(theft.Comments.back(), "%Воровство12%");
    EXPECT_EQ(Incomes::GetIncome(Data::Взятка_предложена).Comments.size(), 3u);

    for (Data key : {Data::Проведение_саммита_G8, Data::Залатать_дыру_в_бюджете, Data::Антикризисные_меры,
                     Data::Рефинансирование_банков, Data::Газовые_контракты_с_Турцией, static_cast<Data>(4),
                     static_cast<Data>(21), Data::Split100, Data::Время, Data::Деньги, Data::Освоено, Data::Украдено,
                     Data::Отжато, Data::Пожертвовано, static_cast<Data>(999)}) {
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
    std::vector<Data> keys(AllData().begin(), AllData().end());
    keys.push_back(static_cast<Data>(4));
    keys.push_back(static_cast<Data>(21));
    for (Data key : keys) {
        const Income base = Incomes::GetIncome(key, 0);
        EXPECT_EQ(base.Price.Value, Incomes::GetIncome(key).Price.Value) << DataName(key);
        for (int level : {0, 500}) {
            const Income income = Incomes::GetIncome(key, level);
            EXPECT_EQ(income.Level, level);
            EXPECT_EQ(income.Comments.size(), base.Comments.size());
            if (income.Grade >= Decimal(1)) {
                EXPECT_GE(income.Price.Value, base.Price.Value) << DataName(key);
            }
        }
    }
}

TEST_F(IncomesTest, CharityBeyondTheDecimalRangeIsAMaxPrice) {
    // From level 345 on, 1000 x 2^(level/4) leaves the decimal range: the price is the largest
    // one, Max is set, and the price never falls from one level to the next.
    const Decimal top = D("79200000000000000000000000000");  // the price form of the largest decimal
    Decimal previous = Decimal(0);
    for (int level = 0; level <= 500; ++level) {
        const Income income = Incomes::GetIncome(Data::Благотворительность, level);
        EXPECT_GE(income.Price.Value, previous) << level;
        previous = income.Price.Value;
        if (level >= 345) {
            EXPECT_TRUE(income.Price.Max) << level;
            EXPECT_EQ(income.Price.Value, top) << level;
            EXPECT_EQ(income.Price.ShortString, "79.2kkkkkkkkk") << level;
        }
    }
    EXPECT_FALSE(Incomes::GetIncome(Data::Благотворительность, 212).Price.Max);
    EXPECT_TRUE(Incomes::GetIncome(Data::Благотворительность, 213).Price.Max);
    EXPECT_NE(Incomes::GetIncome(Data::Благотворительность, 344).Price.Value, top);
}

}  // namespace
}  // namespace velmora
