#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/engine/Engine.hpp"
#include "tests/game/engine/ActivitiesFixture.hpp"

namespace velmora {
namespace {

using ::testing::HasSubstr;

class RacketTest : public testing::ActivitiesFixture {
protected:
    void SetUp() override {
        ActivitiesFixture::SetUp();
        Table.Texts["%Отжато%"] = "took {0} (+{1}%, -{2}%)";
    }
};

constexpr const char* MaxText = "79228162514264337593543950335";

TEST_F(RacketTest, TheTakingsAreHalfAPercentDampedTwiceThenRaisedByEfficiency) {
    const struct {
        const char* Total;
        int Efficiency;
        const char* Value;
        const char* Short;
        bool Max;
    } rows[] = {
        {"2000000000", 0, "10000000", "10kk", false},                 // 0.5 % of 2 x 10^9
        {"4000000000000000", 0, "12500000000000", "12.5kkkk", false},  // 2 x 10^13 -> 10^13 + 10^13 / 4
        {"4000000000000000", 10, "18800000000000", "18.8kkkk", false},  // +50 %: 1.875 x 10^13, rounded by Price
        {"15994000000000000000", 0, "12500000000000000", "12.5kkkkk", false},  // 2 x 10^16 after the first damping
        {MaxText, 0, "24800000000000000000000000", "24.8kkkkkkkk", true},  // damped twice, still in range
        {MaxText, 1000, "9200000000000000000", "9.2kkkkkk", true},  // the bonus overflows: a Price of 2^63 - 1
    };
    for (const auto& row : rows) {
        Set(Data::Украдено, Dec(row.Total));
        Set(Data::Эффективность_рэкета, Decimal(row.Efficiency));
        const Price price = Engine::CalcRacketTotal();
        EXPECT_EQ(price.Value, Dec(row.Value)) << row.Total << " with " << row.Efficiency;
        EXPECT_EQ(price.ShortString, row.Short) << row.Total << " with " << row.Efficiency;
        EXPECT_EQ(price.Max, row.Max) << row.Total << " with " << row.Efficiency;
    }
}

TEST_F(RacketTest, UnlocksOnlyAboveOneBillion) {
    EXPECT_FALSE(Engine::RacketUnlocked(Decimal(1000000000)));
    EXPECT_TRUE(Engine::RacketUnlocked(Decimal(1000000001)));
}

TEST_F(RacketTest, TheWaitShrinksBy288SecondsAUnit) {
    const struct {
        const char* Units;
        int Timeout;
    } rows[] = {
        {"0", 14400}, {"1", 14112}, {"40", 2880}, {"0.5", 14256},
        {"1000000000000000000000000", std::numeric_limits<int>::min()},  // a damaged count: no wait
    };
    for (const auto& row : rows) {
        Set(Data::Таймаут_рэкета, Dec(row.Units));
        EXPECT_EQ(Engine::CalcRacketTimeout(), row.Timeout) << row.Units;
    }
}

TEST_F(RacketTest, ReadyOnlyOnceTheWaitIsStrictlyOver) {
    Set(Data::Таймаут_рэкета, Decimal(1));  // 14112 s
    const struct {
        int64_t Ago;
        bool Ready;
    } rows[] = {{0, false}, {14111, false}, {14112, false}, {14113, true}};
    for (const auto& row : rows) {
        Set(Data::Рэкет, Decimal(Now() - row.Ago));
        EXPECT_EQ(Engine::RacketReady(), row.Ready) << row.Ago << " s ago";
    }
    Set(Data::Рэкет, Decimal::Zero);  // never raced
    EXPECT_TRUE(Engine::RacketReady());
}

TEST_F(RacketTest, TheTimerShowsTheWaitLeftAndItsProgress) {
    const struct {
        int64_t Left;
        const char* Text;
        float Progress;
    } rows[] = {
        {59, "0:00:59", 1.0f - 59.0f / 14400.0f},
        {11109, "3:05:09", 1.0f - 11109.0f / 14400.0f},
        {14400, "4:00:00", 0.0f},
        {0, "", 0.0f},
        {-5, "", 0.0f},
    };
    for (const auto& row : rows) {
        Set(Data::Рэкет, Decimal(Now() + row.Left - 14400));
        float progress = -1;
        EXPECT_EQ(Engine::GetRacketTimer(progress), row.Text) << row.Left;
        EXPECT_NEAR(progress, row.Progress, 1e-6) << row.Left;
    }
}

TEST_F(RacketTest, ARacketPaysStampsTheTimeAndFillsTheComment) {
    Set(Data::Украдено, Decimal(4000000000000000LL));
    Set(Data::Эффективность_рэкета, Decimal(10));
    Set(Data::Таймаут_рэкета, Decimal(3));
    Set(Data::Деньги, Decimal(5));
    engine->Racket();
    EXPECT_EQ(Get(Data::Деньги), Dec("18800000000005"));
    EXPECT_EQ(Get(Data::Отжато), Dec("18800000000000"));
    EXPECT_EQ(Get(Data::Рэкет), Decimal(Now()));
    EXPECT_EQ(Get(Data::RacketPerformed), Decimal(1));
    EXPECT_EQ(CommentText(), "took 18.8kkkk (+50%, -6%)");

    // Waiting now: a second press does nothing.
    engine->Racket();
    EXPECT_EQ(Get(Data::RacketPerformed), Decimal(1));
    EXPECT_EQ(Get(Data::Деньги), Dec("18800000000005"));
}

TEST_F(RacketTest, ALockedRacketDoesNothing) {
    Set(Data::Украдено, Decimal(1000000000));
    engine->Racket();
    EXPECT_EQ(Get(Data::RacketPerformed), Decimal::Zero);
    EXPECT_EQ(Get(Data::Деньги), Decimal::Zero);
}

TEST_F(RacketTest, ATranslationWithABadPlaceholderShowsItsRawText) {
    Set(Data::Украдено, Decimal(2000000000));
    Table.Texts["%Отжато%"] = "took {3}";
    EXPECT_NO_THROW(engine->Racket());
    EXPECT_EQ(Get(Data::Деньги), Decimal(10000000));
    EXPECT_EQ(CommentText(), "took {3}");
    // And one without any placeholder simply shows its text.
    Set(Data::Рэкет, Decimal::Zero);
    Table.Texts["%Отжато%"] = "took it all";
    engine->Racket();
    EXPECT_EQ(CommentText(), "took it all");
}

}  // namespace
}  // namespace velmora
