// The controller's cloud buttons on the game's own scene, with the local game services.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/scene/Dispatch.hpp"
#include "platform/widgets/Label.hpp"
#include "game/engine/ReplaceQuestion.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace velmora::testing {
namespace {

class EngineCloudTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        LoadGameScene();
        Frames(1);  // Start: CloudStart
    }
    Engine& Controller() { return Get<Engine>("Engine"); }
    std::string Comment() { return Controller().Comment->GetText(); }
    bool CommentHas(std::string_view key) { return Comment().find(Text(key)) != std::string::npos; }
    CloudSlots Slots() { return CloudSlots(Root / "data" / "cloud", Services->MachineName()); }
};

TEST_F(EngineCloudTest, CloudStartShowsTheButtons) {
    EXPECT_TRUE(Controller().SaveGame->ActiveSelf());
    EXPECT_TRUE(Controller().LoadGame->ActiveSelf());
}

TEST_F(EngineCloudTest, SaveThenLoadBringsTheProfileBack) {
    Profile::Set(Data::Деньги, 12345);
    Profile::Set(Data::Кликер, 77);
    const Decimal started = Decimal(TimeHelper::TimeSecondsUtc()) - 3600;
    Profile::Set(Data::StartTime, started);
    Controller().CloudSave();
    EXPECT_TRUE(CommentHas("%Saving%"));
    Frames(5);
    EXPECT_TRUE(CommentHas("%GameSaved%"));
    auto slot = Slots().Resolve("VL");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->PlayedSeconds, 3600);  // 3600 s plus the 5 frames, cut to whole seconds
    EXPECT_EQ(slot->Description, "Saved game at 6/1/2026 12:00:00 PM");

    Profile::Set(Data::Деньги, 1);
    Profile::Set(Data::Кликер, 1);
    Controller().CloudLoad();
    EXPECT_TRUE(CommentHas("%Loading%"));
    ASSERT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
    ASSERT_TRUE(Services->PickSlot(0));
    Audio.PlayedEffects.clear();
    Frames(5);
    // The slot waits for the player's yes.
    EXPECT_EQ(Profile::Get(Data::Деньги), 1);
    ASSERT_TRUE(Get<ReplaceQuestion>("ReplaceQuestion").Asking());
    Get<ReplaceQuestion>("ReplaceQuestion").Yes();
    EXPECT_EQ(Profile::Get(Data::Деньги), 12345);
    EXPECT_EQ(Profile::Get(Data::Кликер), 77);
    EXPECT_EQ(Profile::Get(Data::GameLoadTime), TimeHelper::TimeSecondsUtc());
    EXPECT_TRUE(CommentHas("%GameLoaded%"));
    EXPECT_FALSE(Audio.PlayedEffects.empty());
    EXPECT_NE(Controller().Balance->GetText().find("12"), std::string::npos);
}

// The profile a cloud load replaces is kept as a backup, as an import keeps it; a slot that is
// no profile replaces nothing and keeps nothing.
TEST_F(EngineCloudTest, LoadKeepsTheReplacedProfileAsABackup) {
    Profile::Set(Data::Деньги, 12345);
    Controller().CloudSave();
    Frames(5);
    Profile::Set(Data::Деньги, 999);
    const size_t before = Profile::Backups().size();
    Controller().CloudLoad();
    ASSERT_TRUE(Services->PickSlot(0));
    Frames(5);
    Get<ReplaceQuestion>("ReplaceQuestion").Yes();
    ASSERT_EQ(Profile::Get(Data::Деньги), 12345);
    const auto backups = Profile::Backups();
    ASSERT_EQ(backups.size(), before + 1);
    EXPECT_EQ(Profile::DecodeStrict(backups.front().Text).at(Data::Деньги).Decimal(), Decimal(999));

    ASSERT_TRUE(Slots().Write("Nope", {'n', 'o'}, "d", 10, DateTime(2027, 1, 1)));
    Profile::Set(Data::GameLoadTime, 0);
    Controller().CloudLoad();
    ASSERT_TRUE(Services->PickSlot(0));
    Frames(5);
    EXPECT_FALSE(Get<ReplaceQuestion>("ReplaceQuestion").Asking()) << "no profile in the slot: nothing to ask about";
    EXPECT_EQ(Profile::Backups().size(), before + 1);
}

// This machine's copy of the slot cannot be read (a link to a file whose every read fails, or a
// folder in its place): the picker lists the good slots, and a save into that slot answers: it
// replaces the link (never writing through it) and reports the folder as an error.
TEST_F(EngineCloudTest, UnreadableCopyNeitherHidesSlotsNorHangsASave) {
    ASSERT_TRUE(Slots().Write("One", Profile::GetBytes(), "one", 10, DateTime(2026, 1, 1)));
    ASSERT_TRUE(Slots().Write("Two", Profile::GetBytes(), "two", 10, DateTime(2026, 1, 2)));
    const std::filesystem::path copy = Root / "data" / "cloud" / "VL" / (Services->MachineName() + ".slot");
    struct Case {
        bool Folder;
        std::string Comment;
    };
    for (const Case& c : {Case{false, Text("%GameSaved%")},
                          Case{true, Format(Text("%GameServicesError%"), {"status = InternalError"})}}) {
        std::filesystem::remove_all(Root / "data" / "cloud" / "VL");
        std::filesystem::create_directories(copy.parent_path());
        if (c.Folder) std::filesystem::create_directories(copy);
        else std::filesystem::create_symlink("/proc/self/mem", copy);
        Controller().CloudLoad();
        Frames(1);
        EXPECT_EQ(Services->PickerSlots().size(), 2u) << c.Folder;
        Services->CloseScreen();
        Frames(2);
        Controller().CloudSave();
        Frames(5);
        EXPECT_FALSE(GamesServicesClient::Busy()) << c.Folder;
        EXPECT_EQ(Label::StripTags(Comment()), c.Comment) << c.Folder;
        GamesServicesClient::Reset();
        Controller().CloudStart();
    }
}

// What writes killed in an earlier run left is gone when the services start again: everything
// in the data folder's temporaries, this machine's temporaries in the cloud folder.
TEST_F(EngineCloudTest, StaleTemporariesGoAtStart) {
    const std::string machine = Services->MachineName();
    const std::filesystem::path data = Root / "data";
    const std::string stale = std::string(CloudSlots::TemporaryPrefix) + machine + "-0123456789abcdef.tmp";
    const std::string older = "." + machine + ".slot.tmp";
    std::filesystem::create_directories(data / "cloud-tmp");
    std::filesystem::create_directories(data / "cloud" / "VL");
    for (const auto& path : {data / "cloud-tmp" / stale, data / "cloud" / "VL" / stale, data / "cloud" / "VL" / older})
        std::ofstream(path) << "half a save";
    LocalGameServices restarted;
    EXPECT_TRUE(std::filesystem::is_empty(data / "cloud-tmp"));
    EXPECT_TRUE(std::filesystem::is_empty(data / "cloud" / "VL"));
}

// The creation time is made whole before it is taken from now, so a fraction of a second counts.
TEST_F(EngineCloudTest, PlayedTimeTakesTheWholeCreationTimeFromNow) {
    struct Row {
        const char* Ago;
        int64_t Played;
    };
    for (const Row row : {Row{"3600", 3600}, Row{"3600.5", 3601}, Row{"3600.9", 3601}, Row{"0.5", 1}}) {
        SCOPED_TRACE(row.Ago);
        Profile::Set(Data::StartTime, Decimal(TimeHelper::TimeSecondsUtc()) - Decimal::Parse(row.Ago));
        Controller().CloudSave();
        Frames(5);
        auto slot = Slots().Resolve("VL");
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->PlayedSeconds, row.Played);
    }
}

// One load a day, counted from the last load on this device; a profile never loaded passes.
TEST_F(EngineCloudTest, LoadSpacingIsADay) {
    Controller().CloudSave();
    Frames(5);
    const int64_t now = TimeHelper::TimeSecondsUtc();
    struct Case {
        int64_t Since;
        bool Picker;
    };
    for (const Case c : {Case{86399, false}, Case{86400, true}, Case{now, true}}) {
        Profile::Set(Data::GameLoadTime, now - c.Since);
        Controller().CloudLoad();
        EXPECT_EQ(Services->Shown() == LocalGameServices::Screen::Picker, c.Picker) << c.Since;
        EXPECT_EQ(CommentHas("%GameLoadTimeout%"), !c.Picker) << c.Since;
        Services->CloseScreen();
        Frames(2);
    }
}

TEST_F(EngineCloudTest, SecondSaveWhileBusyDoesNothing) {
    Controller().CloudSave();
    Controller().ShowComment("marker");
    DebugLines.clear();
    Controller().CloudSave();
    Controller().CloudLoad();
    EXPECT_NE(Comment().find("marker"), std::string::npos);
    EXPECT_TRUE(ClientLog().empty());
}

TEST_F(EngineCloudTest, SlotThatIsNotAProfileLeavesTheProfileAlone) {
    ASSERT_TRUE(Slots().Write("VL", {'n', 'o', 'p', 'e'}, "d", 10, DateTime(2026, 1, 1)));
    Profile::Set(Data::Деньги, 555);
    Controller().CloudLoad();
    Frames(1);  // the sign-in answers
    ASSERT_TRUE(Services->PickSlot(0));
    Frames(5);
    EXPECT_EQ(Profile::Get(Data::Деньги), 555);
    EXPECT_EQ(Profile::Get(Data::GameLoadTime), 0);
    EXPECT_TRUE(CommentHas("%Loading%")) << Comment();
    EXPECT_FALSE(GamesServicesClient::Busy());
}

// The controller goes while a save is in flight: its handlers go with it, and the answer that
// comes later reaches no gone controller.
TEST_F(EngineCloudTest, TheControllersHandlersGoWithIt) {
    EXPECT_EQ(GamesServicesClient::GameSaved.Count(), 2u);  // the do-nothing one and CloudStart's
    Controller().CloudSave();
    World->Destroy(Controller().Object());
    Frames(5);
    EXPECT_FALSE(GamesServicesClient::Busy());  // the save was answered
    EXPECT_EQ(GamesServicesClient::Error.Count(), 1u);
    EXPECT_EQ(GamesServicesClient::GameSaved.Count(), 1u);
    EXPECT_EQ(GamesServicesClient::GameLoaded.Count(), 1u);
    EXPECT_EQ(GamesServicesClient::Cancelled.Count(), 1u);
}

// A creation time so far off that the played time is no time span: the button's call fails with
// a log line before anything is sent, and the cloud stays free.
TEST_F(EngineCloudTest, PlayedTimeOutOfRangeSavesNothing) {
    Profile::Set(Data::StartTime, Decimal::Parse("-10000000000000"));
    SendMessage(Controller(), "CloudSave");
    Frames(5);
    EXPECT_FALSE(Slots().Resolve("VL"));
    EXPECT_FALSE(GamesServicesClient::Busy());
    EXPECT_TRUE(std::any_of(DebugLines.begin(), DebugLines.end(),
                            [](const std::string& l) { return l.find("played time") != std::string::npos; }));
}

TEST_F(EngineCloudTest, FailuresShowTheirComment) {
    Prefs.SetString(LocalGameServices::SignInKey, "fail");
    Controller().CloudSave();
    Frames(3);
    EXPECT_EQ(Label::StripTags(Comment()), Format(Text("%GameServicesError%"), {Text("%GameServicesUnavailable%")}));
    Prefs.SetString(LocalGameServices::SignInKey, "accept");
    Services->FailCall(LocalGameServices::Call::Commit, -1);
    Controller().CloudSave();
    Frames(5);
    EXPECT_EQ(Label::StripTags(Comment()), Format(Text("%GameServicesError%"), {"status = TimeoutError"}));
    Controller().CloudLoad();
    Services->CloseScreen();
    Frames(2);
    EXPECT_TRUE(CommentHas("%Cancelled%"));

    // The slot's copy is damaged after the slot was opened and before it is read: the player is
    // told, not handed an empty slot.
    Controller().CloudSave();
    Frames(5);
    const auto saved = Slots().Resolve("VL");
    ASSERT_TRUE(saved);
    Profile::Set(Data::Деньги, 321);
    Controller().CloudLoad();
    ASSERT_TRUE(Services->PickSlot(0));
    Frames(1);  // the slot is open; its read comes on the next frame
    std::ofstream(saved->Path, std::ios::binary | std::ios::trunc) << "damaged";
    Frames(4);
    EXPECT_EQ(Label::StripTags(Comment()), Format(Text("%GameServicesError%"), {"status = InternalError"}));
    EXPECT_EQ(Profile::Get(Data::Деньги), 321);
    EXPECT_FALSE(GamesServicesClient::Busy());
}

}  // namespace
}  // namespace velmora::testing
