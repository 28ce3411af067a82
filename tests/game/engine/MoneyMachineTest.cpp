// The money-printing machine: what a batch pays, how it counts toward inflation and the
// captcha, and which presses it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Md5.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/GameButton.hpp"
#include "game/ui/TweenPanel.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/engine/SpecialsFixture.hpp"

namespace velmora::testing {
namespace {

class MoneyMachineTest : public SpecialsFixture {
protected:
    // The machine owned, the scene loaded; then `entries` on top of the loaded profile.
    void LoadWithMachine(const std::vector<std::pair<Data, Decimal>>& entries = {}) {
        LoadSpecials({{Data::Денежный_печатный_станок, 1}});
        for (const auto& [key, value] : entries) Profile::Set(key, value);
    }
    // A press of the print button and the six seconds until the batch comes out.
    void PrintBatch() {
        Controller().PrintMoney();
        Advance(Engine::MoneyMachineDelay);
    }
    int Clicks() { return static_cast<int>(Prefs.GetInt(Md5::Encode(CaptchaKey), 0)); }
};

TEST_F(MoneyMachineTest, ABatchPaysSixtyNetTapsRoundedToItsShortForm) {
    struct Row {
        const char* gross;
        int inflation;
        const char* credited;
        const char* shown;
    };
    const Row rows[] = {
        {"1000", 0, "60000", "60k"},
        {"12345", 10, "666600", "666.6k"},  // 60 × 11110.5 = 666630
        {"1000", 99, "600", "600"},
        {"1000", 50, "30000", "30k"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gross);
        LoadWithMachine({{Data::Инфляция, row.inflation}});
        GrossTap(Decimal::Parse(row.gross));
        PrintBatch();
        EXPECT_EQ(Profile::Get(Data::Деньги), Decimal::Parse(row.credited));
        EXPECT_EQ(Profile::Get(Data::Украдено), Decimal::Parse(row.credited));
        EXPECT_EQ(Profile::Get(Data::Напечатано), 60);
        EXPECT_EQ(PlainText("Comment"), Format(Text("%Напечатано%"), {std::string(row.shown)}));
    }
}

TEST_F(MoneyMachineTest, ABatchCountsAsSixtyTapsForInflation) {
    struct Row {
        int clicker, printed;
        bool diploma;
        int before, after;
    };
    const Row rows[] = {
        {1950, 0, false, 5, 6},   // 1951 … 2010 passes 2000
        {1900, 50, false, 5, 6},  // the printed taps count with the clicks
        {1939, 0, false, 5, 5},   // 1940 … 1999 passes none
        {1940, 0, false, 5, 6},   // 2000 is the last of the sixty
        {1950, 0, true, 5, 6},    // 2000 is a multiple of 200 too
        {1850, 0, true, 5, 5},    // 1851 … 1910 passes no multiple of 200
        {1950, 0, false, 99, 100},
        {1950, 0, false, 100, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.clicker << " + " << row.printed << " diploma " << row.diploma);
        LoadWithMachine({{Data::Кликер, row.clicker}, {Data::Напечатано, row.printed},
                         {Data::Диплом_ФМЮА, row.diploma ? 1 : 0}, {Data::Инфляция, row.before}});
        Controller().Print();
        EXPECT_EQ(Profile::Get(Data::Инфляция), row.after);
        EXPECT_EQ(Profile::Get(Data::Напечатано), row.printed + 60);
        EXPECT_EQ(Profile::Get(Data::Кликер), row.clicker);
    }
}

TEST_F(MoneyMachineTest, ABatchThatReachesFullInflationIsPaidAtItsOwnRateAndTheNextPressIsRefused) {
    LoadWithMachine({{Data::Кликер, 1950}, {Data::Инфляция, 99}});
    PrintBatch();
    EXPECT_EQ(Profile::Get(Data::Деньги), 600);
    EXPECT_EQ(Profile::Get(Data::Инфляция), 100);
    Advance(1);
    Controller().PrintMoney();
    Advance(Engine::MoneyMachineDelay + 1);
    EXPECT_EQ(Profile::Get(Data::Деньги), 600);
    EXPECT_EQ(Profile::Get(Data::Напечатано), 60);
}

TEST_F(MoneyMachineTest, APressWaitsForTheMachineAndItsSixSecondsAndIsRefusedWhileTheCaptchaIsDue) {
    LoadWithMachine();
    const DateTime sent = Clock.UtcNow();
    Controller().PrintMoney();
    EXPECT_EQ(PlainText("Comment"), Text("%Отправлено_на_печать%"));
    ASSERT_EQ(Audio.PlayedEffects.size(), 1u);
    EXPECT_EQ(Audio.PlayedEffects[0].Name, "Audio/MoneyMachine");
    // The loader refills over six seconds and both buttons wait for it.
    Clock.SetUtc(sent + TimeSpan::FromMilliseconds(3000));
    Controller().MoneyMachineUpdate();
    EXPECT_FLOAT_EQ(Get<Sprite>("MoneyMachineLoader").FillAmount, 0.5f);
    EXPECT_FALSE(Get<GameButton>("PrintFace").GetEnabled());
    EXPECT_FALSE(Get<GameButton>("SelectMoneyMachine").GetEnabled());
    Clock.SetUtc(sent + TimeSpan::FromMilliseconds(5900));
    EXPECT_FALSE(Controller().MoneyMachineReady());
    Controller().MoneyMachineUpdate();
    EXPECT_FALSE(Get<GameButton>("PrintFace").GetEnabled());
    Clock.SetUtc(sent + TimeSpan::FromSeconds(6));
    EXPECT_TRUE(Controller().MoneyMachineReady());
    Controller().MoneyMachineUpdate();
    EXPECT_TRUE(Get<GameButton>("PrintFace").GetEnabled());
    EXPECT_TRUE(Get<GameButton>("SelectMoneyMachine").GetEnabled());

    // Without the machine the bar still runs, but a press sends nothing.
    LoadSpecials();
    EXPECT_FALSE(Controller().MoneyMachineReady());
    Controller().PrintMoney();
    Advance(Engine::MoneyMachineDelay + 1);
    EXPECT_EQ(Profile::Get(Data::Напечатано), 0);

    Prefs.SetInt(Md5::Encode(CaptchaKey), 2001);
    LoadWithMachine();
    Controller().PrintMoney();
    Advance(Engine::MoneyMachineDelay + 1);
    EXPECT_EQ(Profile::Get(Data::Напечатано), 0);
}

TEST_F(MoneyMachineTest, ABatchCountsTwentyTapsTowardTheCaptchaAndMayOpenIt) {
    Prefs.SetInt(Md5::Encode(CaptchaKey), 1990);
    LoadWithMachine();
    PrintBatch();
    EXPECT_EQ(Clicks(), 2010);
    Advance(1);
    EXPECT_TRUE(Get<TweenPanel>("CaptchaPanel").Displayed());
    EXPECT_TRUE(Controller().CaptchaNeeded());
}

}  // namespace
}  // namespace velmora::testing
