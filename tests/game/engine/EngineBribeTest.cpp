#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/engine/Engine.hpp"
#include "tests/game/engine/ActivitiesFixture.hpp"

namespace velmora {
namespace {

class BribeTest : public testing::ActivitiesFixture {
protected:
    void SetUp() override {
        ActivitiesFixture::SetUp();
        engine->BribeButton = &AddButton("BribeButton");
        engine->BribeTimer = &AddLabel("BribeTimer");
        for (int i = 1; i <= 3; ++i) {
            Table.Texts["%Взятка" + std::to_string(i) + "%"] = "got {0}";
            Table.Texts["%Взятка_предложена" + std::to_string(i) + "%"] = "asked";
        }
        Table.Texts["%Никого_нет%"] = "nobody";
    }

    // An appointment `d` seconds from now (negative: that long ago).
    void Appointment(int64_t d) {
        Set(Data::Взятка_предложена, Decimal::One);
        Set(Data::Время_взятки, Decimal(Now() + d));
    }
};

constexpr const char* MaxText = "79228162514264337593543950335";

TEST_F(BribeTest, AskingSetsAVisitSixToTwelveHoursAheadAndDisablesTheButton) {
    const struct {
        int32_t Raw;
        int64_t Delay;
    } rows[] = {{0, 21600}, {21599, 43199}, {21600, 21600}};  // never exactly 12 hours
    for (const auto& row : rows) {
        Set(Data::Взятка_предложена, Decimal::Zero);
        engine->BribeButton->SetEnabledFast(true);
        PlantDraws({row.Raw, 0});
        engine->Bribe();
        EXPECT_EQ(Get(Data::Взятка_предложена), Decimal::One);
        EXPECT_EQ(Get(Data::Время_взятки), Decimal(Now() + row.Delay)) << row.Raw;
        EXPECT_FALSE(engine->BribeButton->GetEnabled());
        EXPECT_EQ(CommentText(), "asked");
    }
}

// The timer counts down to the visit and is empty once it is due.
TEST_F(BribeTest, TheButtonOpensFrom300SecondsBeforeTheVisitOn) {
    const struct {
        int64_t D;
        bool Enabled;
        const char* Timer;
        const char* Stamp;  // a damaged visit time instead of now + D
    } rows[] = {
        {10925, false, "3:02:05", nullptr}, {301, false, "0:05:01", nullptr}, {300, true, "0:05:00", nullptr},
        {0, true, "", nullptr}, {-5000, true, "", nullptr},
        // The largest decimal less now (63839664000): far away, and no failure.
        {0, false, "22007822920628982647140079:32:15", MaxText},
    };
    for (const auto& row : rows) {
        Appointment(row.D);
        if (row.Stamp != nullptr) Set(Data::Время_взятки, Dec(row.Stamp));
        ASSERT_NO_THROW(engine->BribeUpdate());
        EXPECT_EQ(engine->BribeButton->GetEnabled(), row.Enabled) << row.D;
        EXPECT_EQ(engine->BribeTimer->GetText(), row.Timer) << row.D;
    }
    Set(Data::Взятка_предложена, Decimal::Zero);
    engine->BribeUpdate();
    EXPECT_EQ(engine->BribeTimer->GetText(), "");
}

TEST_F(BribeTest, CollectingPaysOnlyWithin300SecondsOfTheVisit) {
    const struct {
        int64_t D;
        bool Paid;
    } rows[] = {{300, true}, {-300, true}, {0, true}, {-301, false}, {301, false}};
    for (const auto& row : rows) {
        Set(Data::Деньги, Decimal::Zero);
        Set(Data::Взятка, Decimal::Zero);
        Set(Data::Украдено, Decimal(1000000000000LL));
        Appointment(row.D);
        PlantDraws({0, 0});  // r = 1000, the first comment
        engine->Bribe();
        EXPECT_EQ(Get(Data::Деньги), row.Paid ? Decimal(50000000000LL) : Decimal::Zero) << row.D;
        EXPECT_EQ(Get(Data::Взятка), Get(Data::Деньги)) << row.D;
        EXPECT_EQ(CommentText(), row.Paid ? "got 50kkk" : "nobody") << row.D;
        EXPECT_EQ(Get(Data::Взятка_предложена), Decimal::Zero) << row.D;
    }
    // After a miss the next press asks again.
    PlantDraws({0, 0});
    engine->Bribe();
    EXPECT_EQ(Get(Data::Взятка_предложена), Decimal::One);
}

TEST_F(BribeTest, TheAmountIsARandomMultipleOfTheDampedShare) {
    const struct {
        const char* Total;
        int32_t R;
        const char* Paid;
    } rows[] = {
        {"1000000000000", 1000, "50000000000"},      // 5 x 10^9 x 10.00
        {"1000000000000", 2499, "125000000000"},     // 1.2495 x 10^11, rounded by Price to 125kkk
        {"600000000000000", 1000, "15000000000000"},  // 3 x 10^12 damped to 1.5 x 10^12, x 10
        {MaxText, 2499, "9200000000000000000"},       // overflow: a Price of 2^63 - 1
    };
    for (const auto& row : rows) {
        Set(Data::Деньги, Decimal::Zero);
        Set(Data::Взятка, Decimal::Zero);
        Set(Data::Украдено, Dec(row.Total));
        Appointment(0);
        PlantDraws({row.R - 1000, 0});
        EXPECT_NO_THROW(engine->Bribe());
        EXPECT_EQ(Get(Data::Деньги), Dec(row.Paid)) << row.Total << " r=" << row.R;
    }
}

}  // namespace
}  // namespace velmora
