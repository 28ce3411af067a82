// The autosave and the backups on the fake clock: when they run, and when they never do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/state/B64R.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

constexpr std::string_view SavingScene = R"({
  "objects": [
    {"name": "TaskScheduler", "components": [{"type": "TaskScheduler"}]},
    {"name": "Engine", "components": [{"type": "Engine", "TaskScheduler": "TaskScheduler",
      "GamePanel": "GamePanel", "ErrorPanel": "ErrorPanel", "Comment": "Comment"}]},
    {"name": "GamePanel", "components": [{"type": "Panel"}], "children": [
      {"name": "Comment", "components": [{"type": "Label"}]}]},
    {"name": "ErrorPanel", "active": false, "components": [{"type": "ErrorPanel"}]}
  ]})";

class EngineSavingTest : public GameFixture {
protected:
    Engine& Controller() { return Get<Engine>("Engine"); }
    // Время of the stored text, as the next start would read it.
    int64_t StoredTime() {
        auto entries = Profile::Decrypt(*Prefs.GetString("VL"));
        return std::stoll(entries.at(Data::Время));
    }
    int64_t Now() const { return TimeHelper::TimeSecondsUtc(); }
};

TEST_F(EngineSavingTest, AutosaveEveryThirtySecondsOfPlayAndNeverWhilePaused) {
    Load(SavingScene);
    Frames(1);
    Journal.clear();
    Advance(29.5);
    EXPECT_TRUE(Journal.empty());
    Advance(1);
    EXPECT_EQ(Journal, std::vector<std::string>{"save"});
    EXPECT_NEAR(StoredTime(), Now(), 1);  // the fixture's clock moves by whole milliseconds

    // An hour away: the pause saves; the hour counts as no play.
    Advance(10);
    World->Pause();
    Journal.clear();
    Clock.Advance(TimeSpan::FromSeconds(3600));
    EXPECT_TRUE(Journal.empty());
    World->Resume();
    // The pause's save starts the next thirty seconds.
    Advance(29.5);
    EXPECT_TRUE(Journal.empty());
    Advance(1);
    EXPECT_EQ(Journal, std::vector<std::string>{"save"});
}

TEST_F(EngineSavingTest, AStoppedGameAndAZeroSettingNeverAutosave) {
    Load(SavingScene);
    Frames(1);
    Controller().StopGame();
    Journal.clear();
    Advance(90);
    EXPECT_TRUE(Journal.empty());

    Load(SavingScene);
    Controller().AutosaveSeconds = 0;
    Frames(1);
    Journal.clear();
    Advance(90);
    EXPECT_TRUE(Journal.empty());
}

TEST_F(EngineSavingTest, ABackupAtEachStartAndOnceAnHourOfPlay) {
    SaveProfileAgo(60, {{Data::Деньги, 5}});
    const int64_t start = Now();
    Load(SavingScene);
    // Not durable before the first save, which carries it.
    EXPECT_TRUE(Journal.empty());
    std::vector<Profile::BackupCopy> backups = Profile::Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].Time, start);
    EXPECT_EQ(Profile::DecodeStrict(backups[0].Text).at(Data::Деньги).String(), "5");

    // Half-second frames add up to the hour exactly: the backup is due at 3600 s, not after.
    auto play = [this](int halfSeconds) {
        for (int i = 0; i < halfSeconds; ++i) {
            Clock.Advance(TimeSpan::FromMilliseconds(500));
            World->Frame(0.5);
        }
    };
    play(7199);
    EXPECT_EQ(Profile::Backups().size(), 1u);
    play(1);
    backups = Profile::Backups();
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_NEAR(backups[0].Time, Now(), 2);
    // The hourly backup and the save are one flush: the stored text is the backup's.
    EXPECT_EQ(backups[0].Text, *Prefs.GetString("VL"));
}

TEST_F(EngineSavingTest, TheStartSaysTheProfileWasRestoredOrDamaged) {
    const std::string good = B64R::Encode("Деньги=7|Время=63900000000|StartTime=63800000000");
    Prefs.SetString("VL.backup.2", good);
    Prefs.SetInt("VL.backup.2.time", TimeHelper::ToSeconds(DateTime(2026, 5, 30, 9, 15, 0)));
    Prefs.SetString("VL", "@@@ damaged @@@");
    Clock.SetOffset(TimeSpan::FromSeconds(3 * 3600));  // the comment shows local time
    Load(SavingScene);
    Frames(1);  // Start: the notice outlives the first comment
    EXPECT_EQ(Get<Label>("Comment").Text,
              "[505050]The saved game was damaged. Restored from the backup of 5/30/2026 12:15:00 PM.[-]");
    EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(7));

    for (int slot = 0; slot < Profile::BackupCount; ++slot) Prefs.DeleteKey("VL.backup." + std::to_string(slot));
    Prefs.SetString("VL", "@@@ damaged @@@");
    Load(SavingScene);
    Frames(1);
    EXPECT_EQ(Get<Label>("Comment").Text, "[505050]" + Text("%ErrorLoadingProfile%") + "[-]");
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A hostile save with every key at the decimal minimum: the impossible values load as damaged
// entries, the game starts, ticks and saves, and the stored text loads in full afterwards.
TEST_F(EngineSavingTest, EveryKeyAtItsMinimumStillStartsAndTicks) {
    Profile::Entries entries;
    for (Data key : AllData())
        if (key != Data::Split100) entries[key] = "-79228162514264337593543950335";
    Prefs.SetString("VL", Profile::Encrypt(entries));
    LoadGameScene();
    Advance(31);
    EXPECT_TRUE(Controller().Enabled);
    EXPECT_FALSE(DebugLogHas(" failed: ")) << "a lifecycle call threw";
    EXPECT_NEAR(Profile::Get(Data::Время).ToInt64(), Now(), 1);
    EXPECT_FALSE(Journal.empty());  // the autosave ran
    EXPECT_NO_THROW(Profile::DecodeStrict(*Prefs.GetString("VL")));
}

}  // namespace
}  // namespace velmora::testing
