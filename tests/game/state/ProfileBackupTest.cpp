// The profile's backups in the preferences, and what a load does with them when "VL" does not
// load in full; hostile values and what is kept aside of a damaged text.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "game/state/B64R.hpp"
#include "runtime/Errors.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora::testing {
namespace {

class ProfileBackupTest : public StateFixture {
protected:
    // 2024-01-01 00:00:00 in game seconds (the fixture's clock).
    static constexpr int64_t Now = 63839664000;

    // A good stored text with this balance.
    static std::string Good(int money) {
        return B64R::Encode("Деньги=" + std::to_string(money) + "|Время=63839000000|StartTime=63800000000");
    }
    void PlantBackup(int slot, int64_t time, const std::string& text) {
        Prefs.SetString("VL.backup." + std::to_string(slot), text);
        Prefs.SetInt("VL.backup." + std::to_string(slot) + ".time", time);
    }
};

struct BackupCase {
    const char* Name;
    std::optional<std::string> Stored;                      // "VL"
    std::vector<std::tuple<int, int64_t, std::string>> Backups;  // slot, time, text
    Profile::LoadResult Result;
    int Money;              // Деньги after the load
    int64_t BackupTime;     // the backup used, 0 for none
    bool Told;              // "%ErrorLoadingProfile%" shown
};

TEST_F(ProfileBackupTest, TheNewestBackupThatLoadsInFullReplacesADamagedProfile) {
    const std::string damaged = B64R::Encode("Деньги=12abc|Время=63839000000|StartTime=63800000000");
    const std::vector<BackupCase> cases = {
        {"good VL", Good(7), {{0, 100, Good(1)}, {1, 200, Good(2)}}, Profile::LoadResult::Full, 7, 0, false},
        {"damaged, no backup", damaged, {}, Profile::LoadResult::Partial, 0, 0, true},
        {"unreadable, no backup", std::string("not*base64"), {}, Profile::LoadResult::Unreadable, 0, 0, true},
        {"damaged, one backup", damaged, {{3, 500, Good(1)}}, Profile::LoadResult::Restored, 1, 500, false},
        {"damaged, five backups",
         damaged,
         {{0, 300, Good(3)}, {1, 500, Good(5)}, {2, 100, Good(1)}, {3, 400, Good(4)}, {4, 200, Good(2)}},
         Profile::LoadResult::Restored, 5, 500, false},
        {"the newest backup damaged too",
         damaged,
         {{0, 300, Good(3)}, {1, 500, damaged}, {2, 400, "not*base64"}},
         Profile::LoadResult::Restored, 3, 300, false},
        {"every backup damaged", damaged, {{0, 300, damaged}, {1, 500, "x"}}, Profile::LoadResult::Partial, 0, 0, true},
        {"VL stored as a number", std::nullopt, {{0, 300, Good(3)}}, Profile::LoadResult::Restored, 3, 300, false},
    };
    for (const BackupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prefs = MemoryPreferences();
        Comments.clear();
        Profile::SetProfileData({});
        if (c.Stored) Prefs.SetString("VL", *c.Stored);
        else Prefs.SetInt("VL", 42);
        for (const auto& [slot, time, text] : c.Backups) PlantBackup(slot, time, text);

        Profile::Load();
        EXPECT_EQ(Profile::LastLoadResult(), c.Result);
        EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(c.Money));
        EXPECT_EQ(Profile::LastBackupTime(), c.BackupTime);
        EXPECT_EQ(!Comments.empty(), c.Told);
        // Whatever was used, the text that did not load in full is kept aside.
        if (c.Result != Profile::LoadResult::Full)
            EXPECT_EQ(Prefs.GetString("VL.damaged"), c.Stored.value_or("42"));
        else
            EXPECT_FALSE(Prefs.HasKey("VL.damaged"));
    }
}

TEST_F(ProfileBackupTest, ASixthBackupTakesTheOldestSlot) {
    for (int i = 0; i < 5; ++i) {
        Profile::KeepBackup(Good(i));
        Clock.Advance(TimeSpan::FromSeconds(3600));
    }
    Profile::KeepBackup(Good(5));
    std::vector<Profile::BackupCopy> backups = Profile::Backups();
    ASSERT_EQ(backups.size(), 5u);
    EXPECT_EQ(backups[0].Text, Good(5));
    EXPECT_EQ(backups[0].Time, Now + 5 * 3600);
    EXPECT_EQ(backups[0].Slot, 0);  // the oldest, Good(0), was there
    EXPECT_EQ(backups[4].Text, Good(1));
    EXPECT_EQ(Prefs.FlushCount(), 0);  // durable with the next save
}

TEST_F(ProfileBackupTest, ValuesNoGameReachesAreDamagedEntries) {
    struct Hostile {
        const char* Text;
        Data Key;
    };
    const Hostile cases[] = {
        {"Ремонт_дорог=-1|Время=63839000000|StartTime=63800000000", Data::Ремонт_дорог},
        {"Кликер=-5|Время=63839000000|StartTime=63800000000", Data::Кликер},
        {"Время=0|StartTime=63800000000", Data::Время},
        {"Время=63700000000|StartTime=63800000000", Data::Время},  // long before the start
        {"Рэкет=-1|Время=63839000000|StartTime=63800000000", Data::Рэкет},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.Text);
        Prefs = MemoryPreferences();
        Comments.clear();
        Prefs.SetString("VL", B64R::Encode(c.Text));
        Profile::Load();
        EXPECT_EQ(Profile::LastLoadResult(), Profile::LoadResult::Partial);
        EXPECT_EQ(Comments.size(), 1u);
        EXPECT_EQ(Prefs.GetString("VL.damaged"), B64R::Encode(c.Text));
        if (c.Key == Data::Время) EXPECT_EQ(Profile::Get(Data::Время), Decimal(Now));  // no absence to pay
        else EXPECT_FALSE(Profile::ProfileData().contains(c.Key));
        EXPECT_THROW(Profile::DecodeStrict(B64R::Encode(c.Text)), FormatError);
    }
    // What games do reach keeps loading: a clock a few hours behind the start, a zero
    // timestamp (never happened), a negative balance.
    Prefs = MemoryPreferences();
    Prefs.SetString("VL", B64R::Encode("Время=63799990000|Деньги=-5|Рэкет=0|StartTime=63800000000"));
    Profile::Load();
    EXPECT_EQ(Profile::LastLoadResult(), Profile::LoadResult::Full);
    EXPECT_EQ(Profile::Get(Data::Время), Decimal(63799990000));
    EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(-5));
}

TEST_F(ProfileBackupTest, WhatIsKeptAsideIsCappedInSizeAndCount) {
    for (int i = 0; i < 7; ++i) {
        Prefs.SetString("VL", "bad*" + std::to_string(i));
        Profile::Load();
        Clock.Advance(TimeSpan::FromSeconds(1));
    }
    // Seven copies made, the five newest kept.
    EXPECT_FALSE(Prefs.HasKey("VL.damaged"));
    EXPECT_FALSE(Prefs.HasKey("VL.damaged." + std::to_string(Now + 1)));
    EXPECT_EQ(Prefs.GetString("VL.damaged." + std::to_string(Now + 2)), "bad*2");
    EXPECT_EQ(Prefs.GetString("VL.damaged." + std::to_string(Now + 6)), "bad*6");
    EXPECT_EQ(Prefs.GetString("VL.damaged.index"),
              "VL.damaged." + std::to_string(Now + 2) + "\nVL.damaged." + std::to_string(Now + 3) + "\nVL.damaged." +
                  std::to_string(Now + 4) + "\nVL.damaged." + std::to_string(Now + 5) + "\nVL.damaged." +
                  std::to_string(Now + 6) + "\n");

    Prefs = MemoryPreferences();
    const std::string huge(3 * Profile::MaxStoredTextSize, 'A');
    Prefs.SetString("VL", huge);
    Profile::Load();
    EXPECT_EQ(Profile::LastLoadResult(), Profile::LoadResult::Unreadable);
    EXPECT_EQ(Prefs.GetString("VL.damaged")->size(), Profile::MaxStoredTextSize);
}

}  // namespace
}  // namespace velmora::testing
