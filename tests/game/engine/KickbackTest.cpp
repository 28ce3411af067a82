// The one-second tick, the clock check it runs, the offline income paid at load and the
// fight against corruption.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/GameButton.hpp"
#include "tests/game/engine/CoreGameFixture.hpp"

namespace velmora::testing {
namespace {

class KickbackTest : public CoreGameFixture {
protected:
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Controller().Rollback();
    }
};

TEST_F(KickbackTest, ATickPaysTheKickbacksLessCorruption) {
    struct Row {
        int64_t rate;
        int corruption;
        bool vip;
        int64_t paid;
    };
    const Row rows[] = {{100, 20, false, 80}, {0, 20, false, 0}, {100, 0, true, 150}, {100, 70, false, 30}, {3, 50, false, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.rate << " a second, corruption " << row.corruption);
        LoadCore();
        Engine::CachedRollbackValue = row.rate;
        Profile::Set(Data::Коррупция, row.corruption);
        Profile::Set(Data::VIP, row.vip ? 1 : 0);
        Ticks(1);
        EXPECT_EQ(Profile::Get(Data::Деньги), row.paid);
        EXPECT_EQ(Profile::Get(Data::Откачено), row.paid);
    }
}

TEST_F(KickbackTest, CorruptionRisesEvery1400TicksAndInflationFallsEvery400) {
    struct Row {
        int corruption, inflation;
        bool diploma;
        int ticks;
        int corruptionAfter, inflationAfter;
    };
    const Row rows[] = {
        {5, 3, false, 399, 5, 3},  {5, 3, false, 400, 5, 2},    {5, 3, false, 1399, 5, 0},
        {5, 3, false, 1400, 6, 0}, {70, 0, false, 1400, 70, 0}, {50, 10, true, 1400, 30, 7},
        {5, 100, false, 2800, 7, 93},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.ticks << " ticks from corruption " << row.corruption << " inflation "
                                          << row.inflation);
        LoadCore();
        Profile::Set(Data::Коррупция, row.corruption);
        Profile::Set(Data::Инфляция, row.inflation);
        Profile::Set(Data::Диплом_ФМЮА, row.diploma ? 1 : 0);
        Ticks(row.ticks);
        EXPECT_EQ(Profile::Get(Data::Коррупция), row.corruptionAfter);
        EXPECT_EQ(Profile::Get(Data::Инфляция), row.inflationAfter);
        EXPECT_EQ(LabelText("Corruption"), std::to_string(row.corruptionAfter) + "%");
    }
}

TEST_F(KickbackTest, TheClockCheckStopsTheGameForAClockMoreThanADayBehind) {
    struct Row {
        int64_t checkedAhead;  // the last check, in seconds after now; 0 = never checked
        bool stops;
    };
    const Row rows[] = {{0, false}, {-3600, false}, {86400, false}, {86401, true}, {172800, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "last check " << row.checkedAhead << " s ahead");
        LoadCore();
        Profile::Set(Data::Проверка, row.checkedAhead == 0 ? 0 : Now() + row.checkedAhead);
        const Decimal before = Profile::Get(Data::Проверка);
        Controller().LocalTimeChecker();
        EXPECT_EQ(Stopped(), row.stops);
        EXPECT_EQ(Profile::Get(Data::Проверка), row.stops ? before : Decimal(Now()));
    }
}

TEST_F(KickbackTest, AClockMovedBackTwoDaysStopsTheGameAtTheNextTickAYearForwardDoesNot) {
    LoadCore();
    Ticks(1);
    Clock.Advance(TimeSpan::FromSeconds(365LL * 86400));
    Ticks(1);
    EXPECT_FALSE(Stopped());
    Clock.Advance(TimeSpan::FromSeconds(-2 * 86400));
    Ticks(1);
    EXPECT_TRUE(Stopped());
}

TEST_F(KickbackTest, AnAbsencePaysItsKickbacksWithTheCorruptionThatGrewMeanwhile) {
    struct Row {
        int64_t away;
        int64_t boostEnd, partyEnd;  // seconds after the start of the absence; 0 = none
        int64_t paid;
    };
    // One road repair pays 1000 a second; corruption 10 grows to 13 in an hour:
    // 1000 × (1 − 0.5 × 0.03) × 3600 = 3546000.
    const Row rows[] = {
        {10, 0, 0, 0},
        {11, 0, 0, 11000},
        {3600, 0, 0, 3546000},
        {3600, 1800, 0, 5319000},       // a boost that ran out halfway adds half as much again
        {3600, 1800, 900, 6648750},     // the party's quarter is taken of the raised sum
        {3600, 7200, 0, 7092000},       // a boost still running doubles the rate instead
        {3600, 3600, 0, 7092000},       // one ending at the second of the load doubled the whole absence
        {3600, -60, 0, 3546000},        // one that ended before the absence adds nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "away " << row.away << " boost end " << row.boostEnd << " party end "
                                          << row.partyEnd);
        const int64_t start = Now() - row.away;
        SaveProfileAgo(row.away, {{Data::Ремонт_дорог, 1},
                                  {Data::Коррупция, 10},
                                  {Data::Boost, row.boostEnd == 0 ? 0 : start + row.boostEnd},
                                  {Data::ChristmasTree, row.partyEnd == 0 ? 0 : start + row.partyEnd}});
        LoadCore();
        EXPECT_EQ(Profile::Get(Data::Деньги), row.paid);
        EXPECT_EQ(Profile::Get(Data::Откачено), row.paid);
        EXPECT_EQ(Profile::Get(Data::Коррупция), row.away > 2100 ? 13 : 10);
    }
}

// A failure inside the offline credit is logged and skipped; corruption and inflation are
// still brought forward and the screen refreshed.
TEST_F(KickbackTest, ABrokenOfflineCreditIsLoggedAndCorruptionAndInflationStillMoveOn) {
    struct Row {
        const char* why;
        std::vector<std::pair<Data, Decimal>> saved;
        int corruption, inflation;
    };
    const Row rows[] = {
        // An hour away: corruption 12 + 3600 / 1400 = 14.57 rounds to 15; inflation 7 - 3600 / 400 floors at 0.
        {"a boost end no 64-bit time holds",
         {{Data::Boost, Decimal::Parse("1000000000000000000000000000")}, {Data::Коррупция, 12}, {Data::Инфляция, 7}},
         15, 0},
        // Corruption far past its cap is held at 70; inflation 50 - 9 = 41.
        {"a corruption far past its cap",
         {{Data::Ремонт_дорог, 1}, {Data::Коррупция, Decimal::Parse("10000000000")}, {Data::Инфляция, 50}}, 70, 41},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        DebugLines.clear();
        SaveProfileAgo(3600, row.saved);
        LoadCore();
        EXPECT_EQ(Profile::Get(Data::Деньги), 0);
        EXPECT_TRUE(DebugLogHas("Offline income not credited"));
        EXPECT_EQ(Profile::Get(Data::Коррупция), row.corruption);
        EXPECT_EQ(Profile::Get(Data::Инфляция), row.inflation);
        EXPECT_EQ(LabelText("Corruption"), std::to_string(row.corruption) + "%");
    }
}

TEST_F(KickbackTest, FightingCorruptionTakesFivePointsAndCountsThem) {
    struct Row {
        int corruption, after, defeated;
        bool enabledAfter;
    };
    const Row rows[] = {{12, 7, 5, true}, {5, 0, 5, false}, {3, 0, 3, false}, {0, 0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "corruption " << row.corruption);
        LoadCore();
        Profile::Set(Data::Коррупция, row.corruption);
        Profile::Set(Data::CorruptionDefeated, 1);
        Controller().UpdateState();
        const std::string comment = LabelText("Comment");
        Controller().FightCorruption();
        EXPECT_EQ(Profile::Get(Data::Коррупция), row.after);
        EXPECT_EQ(Profile::Get(Data::CorruptionDefeated), 1 + row.defeated);
        EXPECT_EQ(Get<GameButton>("CorruptionButton").GetEnabled(), row.enabledAfter);
        if (row.corruption == 0) {
            EXPECT_EQ(LabelText("Comment"), comment);
        } else {
            bool fightComment = false;
            for (int i = 1; i <= 3; ++i)
                fightComment |= LabelText("Comment") ==
                                "[505050]" + Text("%Борьба_с_коррупцией" + std::to_string(i) + "%") + "[-]";
            EXPECT_TRUE(fightComment) << LabelText("Comment");
        }
    }
}

}  // namespace
}  // namespace velmora::testing
