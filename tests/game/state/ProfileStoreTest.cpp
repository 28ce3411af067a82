#include <gtest/gtest.h>

#include "game/state/B64R.hpp"
#include "game/state/Profile.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora {
namespace {

using ProfileStoreTest = testing::StateFixture;

TEST_F(ProfileStoreTest, UnsetKeyReadsZeroAndIncStoresExactlyTheIncrement) {
    const Decimal zero = Profile::Get(Data::Деньги);
    EXPECT_EQ(zero, Decimal(0));
    EXPECT_EQ(zero.Scale(), 0);
    Profile::Inc(Data::Деньги, Decimal::Parse("2.50"));
    EXPECT_EQ(Profile::Get(Data::Деньги).ToString(), "2.50");
}

TEST_F(ProfileStoreTest, ValuesKeepTheirScale) {
    for (const char* text : {"1.50", "0.000", "-7.10", "79228162514264337593543950335", "0.0000000000000000000000000001"}) {
        Profile::Set(Data::Деньги, Decimal::Parse(text));
        EXPECT_EQ(Profile::Get(Data::Деньги).ToString(), text);
        EXPECT_EQ(Profile::ProfileData().at(Data::Деньги).String(), text);
    }
}

TEST_F(ProfileStoreTest, IncCapsAtTheLargestDecimalWhicheverWayItOverflows) {
    struct Case {
        const char* Start;
        const char* Add;
        const char* Result;
    };
    const Case cases[] = {
        {"79228162514264337593543950335", "1", "79228162514264337593543950335"},
        {"-79228162514264337593543950335", "-1", "79228162514264337593543950335"},
        {"5", "-8", "-3"},  // spending beyond the balance: no floor here
        {"1.5", "2.25", "3.75"},
    };
    for (const auto& c : cases) {
        Profile::Set(Data::Деньги, Decimal::Parse(c.Start));
        Profile::Inc(Data::Деньги, Decimal::Parse(c.Add));
        EXPECT_EQ(Profile::Get(Data::Деньги).ToString(), c.Result) << c.Start << " + " << c.Add;
    }
}

TEST_F(ProfileStoreTest, DamagedEntryReadsAsZero) {
    const std::string damaged[] = {"!!!!", "WYj", B64R::Encode("abc"), B64R::Encode("1.5.5"), B64R::Encode("")};
    for (const auto& text : damaged) {
        Profile::SetEncryptedForTest(Data::Деньги, text);
        EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(0)) << text;
    }
}

TEST_F(ProfileStoreTest, CommaCultureWritesAndReadsItsOwnSeparator) {
    Culture comma;
    comma.Name = "ru-RU";
    comma.DecimalSeparator = ",";
    comma.GroupSeparator = " ";
    Culture::SetCurrent(comma);
    Profile::Set(Data::Деньги, Decimal::Parse("1.50"));
    EXPECT_EQ(Profile::ProfileData().at(Data::Деньги).String(), "1,50");
    EXPECT_EQ(Profile::Get(Data::Деньги).ToString(), "1.50");
    EXPECT_NE(Profile::Decrypt(Profile::EncodeProfile()).at(Data::Деньги).find(','), std::string::npos);
}

}  // namespace
}  // namespace velmora
