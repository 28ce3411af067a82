#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/engine/Engine.hpp"
#include "tests/game/engine/ActivitiesFixture.hpp"

namespace velmora {
namespace {

class ForexTest : public testing::ActivitiesFixture {
protected:
    void SetUp() override {
        ActivitiesFixture::SetUp();
        engine->ForexStart = &AddButton("ForexStart");
        engine->ForexPlay = &AddButton("ForexPlay");
        engine->ForexStop = &AddButton("ForexStop");
        engine->ForexStartBet = &AddLabel("ForexStartBet");
        engine->ForexPlayBet = &AddLabel("ForexPlayBet");
        engine->ForexStopBet = &AddLabel("ForexStopBet");
        engine->ForexTimer = {&AddLabel("ForexTimer0"), &AddLabel("ForexTimer1")};
        engine->ForexProgress = {&scene.CreateObject("ForexProgress0").AddComponent<Sprite>()};
        Table.Texts["%Завершить_игру_на_Forex1%"] = "cashed {0}";
        Table.Texts["%Продолжить_игру_на_Forex2%"] = "lost";
    }

    void Advance(int64_t seconds) { Clock.Advance(TimeSpan::FromSeconds(static_cast<double>(seconds))); }
    // Fixes the outcome of the next continue.
    static void NextStepWins(bool wins) { Set(Data::Фондовый_рынок_вероятность, wins ? Decimal::One : Decimal::Zero); }
};

constexpr const char* MaxText = "79228162514264337593543950335";

TEST_F(ForexTest, TheStakeIsTheSmallerOfBalanceAndShareWithinItsBounds) {
    const struct {
        const char* Money;
        const char* Total;
        const char* Value;
    } rows[] = {
        {"500000", "100000000", "1000000"},                     // 5 x 10^5 raised to the smallest stake
        {"3000000", "10000000000", "3000000"},                  // the balance is smaller than the share
        {"100000000000000", "10000000000", "50000000"},         // the share is smaller
        {"10000000000000000", "1000000000000000", "2000000000000"},  // 5 x 10^12 damped to 2 x 10^12
        {MaxText, MaxText, "99000000000000000000000000"},      // damped, still in range
    };
    for (const auto& row : rows) {
        Set(Data::Деньги, Dec(row.Money));
        Set(Data::Украдено, Dec(row.Total));
        EXPECT_EQ(Engine::CalcForexBet().Value, Dec(row.Value)) << row.Money << " / " << row.Total;
    }
}

TEST_F(ForexTest, TheChanceFallsWithEveryStep) {
    const struct {
        const char* Level;
        int Chance;
    } rows[] = {{"1", 85}, {"2", 80}, {"7", 55}, {"7.9", 55}, {"8", 50}, {"40", 50},
                // a damaged step below zero, the nearest one too, reads no odds outside the table
                {"-1", 50}, {"-3", 50}, {MaxText, 50}};
    for (const auto& row : rows) {
        Set(Data::Фондовый_рынок_уровень, Dec(row.Level));
        EXPECT_EQ(Engine::CalcForexChance(), row.Chance) << row.Level;
    }
}

TEST_F(ForexTest, FromStepEightEachStepWinsWithFiftyOutOf101) {
    const struct {
        int32_t Raw;  // the draw is Raw % 101; below 50 wins
        bool Wins;
    } rows[] = {{49, true}, {50, false}, {100, false}, {101, true}};
    for (const auto& row : rows) {
        Set(Data::Фондовый_рынок_уровень, Decimal(8));
        Set(Data::Фондовый_рынок_ставка, Decimal(1000000));
        Set(Data::Фондовый_рынок_время, Decimal(Now() - 7200));
        NextStepWins(true);
        PlantDraws({row.Raw});
        engine->ForexContinueTrade();
        EXPECT_EQ(Get(Data::Фондовый_рынок_уровень), Decimal(9)) << row.Raw;
        EXPECT_EQ(Get(Data::Фондовый_рынок_вероятность), row.Wins ? Decimal::One : Decimal::Zero) << row.Raw;
    }
}

TEST_F(ForexTest, StartStaysOffUntilTheBalanceCoversTheStake) {
    Set(Data::Деньги, Decimal(500000));
    Set(Data::Украдено, Decimal(100000000));
    engine->ForexUpdate();
    EXPECT_FALSE(engine->ForexStart->GetEnabled());
    EXPECT_EQ(engine->ForexStartBet->GetText(), "1kk");
    EXPECT_EQ(engine->ForexPlayBet->GetText(), "-");
    EXPECT_EQ(engine->ForexStopBet->GetText(), "-");
    engine->ForexStartTrade();  // the press cannot come; if it does, nothing is bet
    EXPECT_EQ(Get(Data::Деньги), Decimal(500000));
    EXPECT_EQ(Get(Data::Фондовый_рынок_уровень), Decimal::Zero);
    Set(Data::Деньги, Decimal(1000000));
    engine->ForexUpdate();
    EXPECT_TRUE(engine->ForexStart->GetEnabled());
}

TEST_F(ForexTest, TheTwoHourPauseHoldsContinueAndStopUntil7200Seconds) {
    Set(Data::Деньги, Decimal(2000000));
    PlantDraws({0});  // a draw of 0 wins at 85
    engine->ForexStartTrade();
    EXPECT_EQ(Get(Data::Деньги), Decimal(1000000));
    EXPECT_EQ(Get(Data::Фондовый_рынок_ставка), Decimal(1000000));
    EXPECT_EQ(Get(Data::Фондовый_рынок_вероятность), Decimal::One);
    engine->ForexUpdate();
    EXPECT_EQ(engine->ForexPlayBet->GetText(), "85%");
    EXPECT_EQ(engine->ForexStopBet->GetText(), "+1kk");
    EXPECT_EQ(engine->ForexStartBet->GetText(), "-");
    EXPECT_FALSE(engine->ForexStart->GetEnabled());

    const struct {
        int64_t At;
        bool Ready;
        const char* Timer;
        float Fill;
    } rows[] = {
        {0, false, "2:00:00", 0.0f}, {3600, false, "1:00:00", 0.5f},
        {7199, false, "0:00:01", 7199.0f / 7200.0f}, {7200, true, "", 1.0f}, {7201, true, "", 0.0f},
    };
    int64_t at = 0;
    for (const auto& row : rows) {
        Advance(row.At - at);
        at = row.At;
        engine->ForexUpdate();
        EXPECT_EQ(engine->ForexPlay->GetEnabled(), row.Ready) << row.At;
        EXPECT_EQ(engine->ForexStop->GetEnabled(), row.Ready) << row.At;
        for (Label* timer : engine->ForexTimer) EXPECT_EQ(timer->GetText(), row.Timer) << row.At;
        EXPECT_FLOAT_EQ(engine->ForexProgress[0]->FillAmount, row.Fill) << row.At;
    }
}

TEST_F(ForexTest, StoppingAtStepThreeAfterTwoWinsPaysFourStakes) {
    Set(Data::Деньги, Decimal(1000000));
    PlantDraws({0});
    engine->ForexStartTrade();
    for (int step = 2; step <= 3; ++step) {
        Advance(7200);
        NextStepWins(true);
        PlantDraws({100});  // the next step's draw: 100 loses at any chance
        engine->ForexContinueTrade();
        EXPECT_EQ(Get(Data::Фондовый_рынок_уровень), Decimal(step));
        EXPECT_EQ(Get(Data::Фондовый_рынок_вероятность), Decimal::Zero);
    }
    EXPECT_EQ(Get(Data::Фондовый_рынок_ставка), Decimal(4000000));
    engine->ForexStopTrade();  // still in the pause: nothing happens
    EXPECT_EQ(Get(Data::Деньги), Decimal::Zero);
    Advance(7200);
    engine->ForexStopTrade();  // stopping pays whatever the next step would have done
    EXPECT_EQ(Get(Data::Деньги), Decimal(4000000));
    EXPECT_EQ(Get(Data::Фондовый_рынок_получено), Decimal(4000000));
    EXPECT_EQ(Get(Data::Фондовый_рынок_уровень), Decimal::Zero);
    EXPECT_EQ(CommentText(), "cashed 4kk");
    engine->ForexStopTrade();  // no trade any more: the stake is not paid twice
    EXPECT_EQ(Get(Data::Деньги), Decimal(4000000));
}

TEST_F(ForexTest, ALostStepEndsTheTradeWithNothingPaid) {
    Set(Data::Деньги, Decimal(1000000));
    PlantDraws({100});
    engine->ForexStartTrade();
    EXPECT_EQ(Get(Data::Фондовый_рынок_вероятность), Decimal::Zero);
    Advance(7200);
    engine->ForexContinueTrade();
    EXPECT_EQ(Get(Data::Фондовый_рынок_уровень), Decimal::Zero);
    EXPECT_EQ(Get(Data::Деньги), Decimal::Zero);
    EXPECT_EQ(Get(Data::Фондовый_рынок_получено), Decimal::Zero);
    EXPECT_EQ(CommentText(), "lost");
    // A new trade may start at once.
    Set(Data::Деньги, Decimal(1000000));
    engine->ForexUpdate();
    EXPECT_TRUE(engine->ForexStart->GetEnabled());
}

TEST_F(ForexTest, TheTimerCountsDownTheRestOfThePause) {
    const struct {
        int64_t Span;
        const char* Text;
    } rows[] = {{0, "2:00:00"}, {1, "1:59:59"}, {7199, "0:00:01"}, {7200, ""}, {90000, ""}, {-3600, "3:00:00"}};
    for (const auto& row : rows) EXPECT_EQ(Engine::GetForexTimer(row.Span), row.Text) << row.Span;
}

}  // namespace
}  // namespace velmora
