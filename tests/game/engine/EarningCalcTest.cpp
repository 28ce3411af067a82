// The amounts of a tap and of the kickbacks, and how inflation and corruption drift while the
// player is away: tables of the cases where a wrong rounding, bound or precision shows.
#include <gtest/gtest.h>

#include <limits>

#include "game/economy/Incomes.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "tests/game/engine/CalcFixture.hpp"

namespace velmora::testing {
namespace {

using Calc = CalcFixture;

TEST_F(Calc, TheftBonusCountsNightHoursByLocalTimeVipAndProjects) {
    struct Row {
        int localHour;
        int vip;
        const char* bonus;
    };
    // UTC stays at noon; the offset moves the local clock, which alone decides the night.
    // Only a VIP value of exactly 1 counts: a damaged 2 gives no bonus.
    const Row rows[] = {
        {12, 0, "0"}, {0, 0, "1"},   {3, 0, "1"},   {6, 0, "1"}, {7, 0, "0"}, {23, 0, "0"},
        {3, 1, "2.5"}, {12, 1, "1.5"}, {6, 1, "2.5"}, {12, 2, "0"}, {3, 2, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "local hour " << row.localHour << " vip " << row.vip);
        Clock.SetOffset(TimeSpan::FromSeconds((row.localHour - 12) * 3600LL + 59 * 60));
        Given({{Data::VIP, row.vip}});
        EXPECT_EQ(Engine::CalcTheftBonus(), D(row.bonus));
    }
}

TEST_F(Calc, BonusesRoundToThreeDigitsHalvesToEven) {
    struct Row {
        const char* cached;
        const char* rounded;
    };
    const Row rows[] = {{"0.0125", "0.012"}, {"0.0135", "0.014"}, {"0.01251", "0.013"}, {"-0.0125", "-0.012"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cached);
        Engine::CachedThiefBonus = D(row.cached);
        Engine::CachedRollbackBonus = D(row.cached);
        EXPECT_EQ(Engine::CalcTheftBonus(), D(row.rounded));
        EXPECT_EQ(Engine::CalcRollbackBonus(), D(row.rounded));
    }
}

TEST_F(Calc, TheftAndKickbacksCapAtTheLargest64BitInteger) {
    const Decimal longMax(std::numeric_limits<int64_t>::max());
    Given({{Data::Mask, Now() + 100}, {Data::Boost, Now() + 100}});
    Engine::CachedThiefValue = Decimal::MaxValue;
    Engine::CachedRollbackValue = Decimal::MaxValue;
    EXPECT_EQ(Engine::CalcTheft(), longMax);
    EXPECT_EQ(Engine::CalcThiefSum(), longMax);
    EXPECT_EQ(Engine::CalcRollback(2), longMax);
    EXPECT_EQ(Engine::CalcRollbackSum(1), longMax);
}

TEST_F(Calc, KickbacksDoubleWithBoostAndPartyAndAddTheirBonus) {
    struct Row {
        bool boost, party;
        int vip;
        int64_t seconds;
        int64_t rollback, sum;
    };
    // 100 a second from the cache; VIP (exactly 1, not a damaged 2) adds half of it.
    const Row rows[] = {
        {false, false, 0, 1, 100, 100}, {true, false, 0, 1, 200, 200}, {false, true, 0, 1, 200, 200},
        {true, true, 0, 1, 400, 400},   {false, false, 1, 1, 100, 150}, {true, true, 1, 3, 1200, 1800},
        {false, false, 2, 1, 100, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.boost << row.party << row.vip << " " << row.seconds);
        Given({{Data::Boost, row.boost ? Now() + 1 : Now()},
               {Data::ChristmasTree, row.party ? Now() + 1 : Now() - 5},
               {Data::VIP, row.vip}});
        Engine::CachedRollbackValue = 100;
        EXPECT_EQ(Engine::CalcRollback(row.seconds), Decimal(row.rollback));
        EXPECT_EQ(Engine::CalcRollbackSum(row.seconds), Decimal(row.sum));
    }
}

TEST_F(Calc, OfflineKickbacksCountOnlyTheGrowthOfCorruptionOrTheCappedRate) {
    struct Row {
        int64_t seconds, c0, c1;
        const char* r;
        int cmax;
        int64_t expected;
    };
    const Row rows[] = {
        {3600, 10, 12, "100", 70, 356400},   // 100 × (1 − 0.5 × 0.02) × 3600
        {3600, 10, 70, "100", 70, 108000},   // cap reached: 0.3 × 100 × 3600
        {3600, 70, 70, "100", 70, 108000},
        {3600, 20, 20, "100", 70, 360000},   // the corruption held at the start does not count
        {3600, 29, 30, "100", 30, 252000},   // the diploma's cap
        {11, 0, 0, "7", 70, 77},
        {3, 0, 1, "0.5", 70, 1},             // 1.4925 rounds to 1
        {1, 0, 1, "2.5", 70, 2},             // 2.4875 rounds down, not up from 2.5
        {1, 0, 0, "2.5", 70, 2},             // a half rounds to even
        {1, 0, 0, "3.5", 70, 4},
    };
    const int64_t t0 = 63900000000;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.seconds << " s, " << row.c0 << " -> " << row.c1 << ", r " << row.r);
        EXPECT_EQ(Engine::CalcRollbackOffline(t0, t0 + row.seconds, row.c0, row.c1, D(row.r), row.cmax),
                  Decimal(row.expected));
    }
}

TEST_F(Calc, InflationAndCorruptionWhileAwayInSinglePrecision) {
    struct Row {
        int64_t away;
        int inflation, corruption;
        bool diploma;
        int64_t newInflation, newCorruption;
    };
    const Row rows[] = {
        {7201, 30, 0, false, 0, 5},       // more than two hours clears inflation
        {7200, 30, 0, false, 12, 5},      // 30 − 18; 7200 / 1400 = 5.14
        {4000, 30, 10, false, 20, 13},    // 30 − 10; 10 + 2.857
        {100, 100, 0, false, 99, 0},      // 99.75 is held at the ceiling of 99
        {3000, 0, 69, false, 0, 70},      // 69 + 2.14 is held at the cap
        {3000, 0, 69, true, 0, 30},       // the diploma's cap
        {700, 0, 0, false, 0, 0},         // 0.5 rounds to even
        {2100, 0, 0, false, 0, 2},        // 1.5 rounds to even
        {200, 3, 0, false, 2, 0},         // 2.5 rounds to even
        {600, 3, 0, false, 2, 0},         // 1.5 rounds to even
        {-86400, 50, 50, false, 99, 0},   // a clock set back: inflation rises, corruption floors at 0
        {10, 0, 40, false, 0, 40},
        {315360000, 40, 10, false, 0, 70}, // ten years away: no time limit on corruption
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "away " << row.away << " inflation " << row.inflation << " corruption "
                                          << row.corruption << " diploma " << row.diploma);
        Given({{Data::Время, Now() - row.away},
               {Data::Инфляция, row.inflation},
               {Data::Коррупция, row.corruption},
               {Data::Диплом_ФМЮА, row.diploma ? 1 : 0}});
        EXPECT_EQ(Engine::CalcInflationOffline(), row.newInflation);
        EXPECT_EQ(Engine::CalcCorruptionOffline(), row.newCorruption);
    }
}

TEST_F(Calc, ADamagedPercentOrCountDoesNotThrow) {
    Given({{Data::Время, Now() - 100},
           {Data::Инфляция, Decimal::MaxValue},
           {Data::Коррупция, -Decimal::MaxValue},
           {Data::Ремонт_дорог, Decimal::MaxValue}});
    EXPECT_EQ(Engine::CalcInflationOffline(), 99);
    EXPECT_EQ(Engine::CalcCorruptionOffline(), 0);
    EXPECT_EQ(Engine::ProfileInt(Data::Ремонт_дорог), std::numeric_limits<int32_t>::max());
}

TEST_F(Calc, DiplomaHalvesTheTapsPerInflationPointAndLowersTheCorruptionCap) {
    struct Row {
        int diploma;
        int clicks, cap;
    };
    // Only a diploma value of exactly 1 counts: a damaged 2 is no diploma.
    const Row rows[] = {{0, 100, 70}, {1, 200, 30}, {2, 100, 70}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.diploma);
        Given({{Data::Диплом_ФМЮА, row.diploma}});
        EXPECT_EQ(Engine::GetClicksPerInflation(), row.clicks);
        EXPECT_EQ(Engine::GetMaxCorruption(), row.cap);
    }
}

TEST_F(Calc, TheIncomeCacheSumsEveryProjectAtItsOwnedLevel) {
    Given({});
    EXPECT_EQ(Engine::CachedThiefValue, Decimal::Zero);
    EXPECT_EQ(Engine::CachedRollbackValue, Decimal::Zero);
    // Every project has its entry, owned or not; one not owned at level 0 with its base price.
    for (Data key : AllData()) {
        if (IsProject(key)) {
            EXPECT_TRUE(Engine::CachedIncomes.contains(key)) << DataName(key);
        }
    }
    EXPECT_EQ(Engine::CachedIncomes.at(Data::Крым).Level, 0);
    EXPECT_EQ(Engine::CachedIncomes.at(Data::Крым).Price.Value, Decimal(100000000000));
    // Three rallies: 4k theft and 2k kickbacks each; two road repairs: 1k kickbacks each.
    Given({{Data::Митинг_нашистов, 3}, {Data::Ремонт_дорог, 2}});
    EXPECT_EQ(Engine::CachedIncomes.at(Data::Митинг_нашистов).Level, 3);
    EXPECT_EQ(Engine::CachedThiefValue, Decimal(12000));
    EXPECT_EQ(Engine::CachedRollbackValue, Decimal(8000));
}

}  // namespace
}  // namespace velmora::testing
