// Taps of the theft button: what one tap pays, when inflation rises, which taps are refused,
// and what the screen shows afterwards.
#include <gtest/gtest.h>

#include <string>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "tests/game/engine/CoreGameFixture.hpp"

namespace velmora::testing {
namespace {

class TheftTest : public CoreGameFixture {
protected:
    void Tap(int times = 1) {
        for (int i = 0; i < times; ++i) Controller().Thief();
    }
    bool CommentIsATheftComment() {
        for (int i = 1; i <= 12; ++i)
            if (LabelText("Comment") == "[505050]" + Text("%Воровство" + std::to_string(i) + "%") + "[-]") return true;
        return false;
    }
};

TEST_F(TheftTest, ANewPlayerStealsAThousandATapByDay) {
    LoadCore();
    Tap(3);
    EXPECT_EQ(Profile::Get(Data::Деньги), 3000);
    EXPECT_EQ(Profile::Get(Data::Украдено), 3000);
    EXPECT_EQ(Profile::Get(Data::Кликер), 3);
    EXPECT_EQ(Profile::Get(Data::Инфляция), 0);
    EXPECT_EQ(LabelText("Balance"), "3.000 rub.");
    EXPECT_EQ(LabelText("ThiefTotal0"), "1.000 rub.");
    EXPECT_EQ(LabelText("ThiefTotal1"), "1.000 rub. per tap");
    EXPECT_EQ(LabelText("ThiefSkill"), "1.000 rub.");
    EXPECT_EQ(LabelText("ThiefBonus"), "0 rub. (0%)");
    EXPECT_EQ(LabelText("Total"), "3k rub.");
    EXPECT_EQ(LabelText("Level"), "1");
    EXPECT_TRUE(CommentIsATheftComment()) << LabelText("Comment");
}

// One tap: the theft (base and mask), its sum with the bonuses (night, VIP), and what is paid
// after inflation.
TEST_F(TheftTest, TheTapPaysTheBonusesTheMaskAndLosesTheInflation) {
    struct Row {
        int localHour;
        bool vip, mask;
        int inflation;
        int64_t theft, sum, paid;
    };
    const Row rows[] = {
        {12, false, false, 0, 1000, 1000, 1000},   {3, false, false, 0, 1000, 2000, 2000},
        {3, true, false, 0, 1000, 3500, 3500},     {12, false, true, 0, 3000, 3000, 3000},
        {3, false, true, 0, 3000, 6000, 6000},     {12, false, false, 40, 1000, 1000, 600},
        {0, true, true, 33, 3000, 10500, 7035},  // (3000 + 3000 × 2.5) × 0.67
        {6, false, false, 99, 1000, 2000, 20},     {7, false, false, 0, 1000, 1000, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.localHour << "h vip " << row.vip << " mask " << row.mask << " inflation "
                                          << row.inflation);
        Clock.SetOffset(TimeSpan::FromSeconds((row.localHour - 12) * 3600LL));
        LoadCore();
        Profile::Set(Data::VIP, row.vip ? 1 : 0);
        Profile::Set(Data::Mask, row.mask ? Now() + 1 : Now());  // a mask ending now is over
        Profile::Set(Data::Инфляция, row.inflation);
        EXPECT_EQ(Engine::CalcTheft(), Decimal(row.theft));
        EXPECT_EQ(Engine::CalcThiefSum(), Decimal(row.sum));
        Tap();
        EXPECT_EQ(Profile::Get(Data::Деньги), row.paid);
        EXPECT_EQ(Profile::Get(Data::Украдено), row.paid);
    }
}

TEST_F(TheftTest, EveryHundredthTapRaisesInflationEveryTwoHundredthWithTheDiploma) {
    struct Row {
        int clicker, printed;
        bool diploma;
        int inflationBefore, inflationAfter;
    };
    const Row rows[] = {
        {98, 1, false, 5, 6},   {98, 0, false, 5, 5},   {199, 0, false, 5, 6}, {99, 0, true, 5, 5},
        {199, 0, true, 5, 6},   {139, 60, true, 5, 6},  {99, 0, false, 99, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.clicker << " + " << row.printed << " diploma " << row.diploma);
        LoadCore();
        Profile::Set(Data::Кликер, row.clicker);
        Profile::Set(Data::Напечатано, row.printed);
        Profile::Set(Data::Диплом_ФМЮА, row.diploma ? 1 : 0);
        Profile::Set(Data::Инфляция, row.inflationBefore);
        Tap();
        EXPECT_EQ(Profile::Get(Data::Инфляция), row.inflationAfter);
        EXPECT_EQ(LabelText("Inflation"), std::to_string(row.inflationAfter) + "%");
    }
}

TEST_F(TheftTest, TapsAreRefusedAtFullInflationAndWhileTheCaptchaIsDue) {
    struct Row {
        int inflation, clicks;
        bool paid;
    };
    const Row rows[] = {{100, 0, false}, {150, 0, false}, {99, 0, true}, {0, 2001, false}, {0, 2000, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "inflation " << row.inflation << " clicks " << row.clicks);
        LoadCore();
        Profile::Set(Data::Инфляция, row.inflation);
        Controller().SetClicks(row.clicks);
        const std::string balance = LabelText("Balance");
        Tap();
        EXPECT_EQ(Profile::Get(Data::Кликер), row.paid ? 1 : 0);
        EXPECT_EQ(Profile::Get(Data::Деньги) > Decimal::Zero, row.paid);
        if (!row.paid) {
            EXPECT_EQ(LabelText("Balance"), balance);  // not even a refresh
        }
    }
}

}  // namespace
}  // namespace velmora::testing
