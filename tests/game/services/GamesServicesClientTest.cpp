// The cloud client against the local game services with faults injected: every way an
// operation ends, its log lines, its one event, and Busy.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "tests/TempFolder.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace velmora::testing {
namespace {

using Call = LocalGameServices::Call;

class GamesServicesClientTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        EmptyScene();
        GamesServicesClient::Error.Add([this](const std::string& e) { Note("Error: " + e); });
        GamesServicesClient::GameSaved.Add([this] { Note("GameSaved"); });
        GamesServicesClient::GameLoaded.Add([this](const SavedGameMetadata& meta, const std::vector<uint8_t>& bytes) {
            Note("GameLoaded: " + meta.Filename + " " + std::string(bytes.begin(), bytes.end()));
        });
        GamesServicesClient::Cancelled.Add([this] { Note("Cancelled"); });
    }

    // Busy is already clear when an event is raised, so that its handler may start the next
    // operation at once; an event that still finds it set says so.
    void Note(const std::string& event) { Events.push_back(GamesServicesClient::Busy() ? event + " (while busy)" : event); }

    void Save(const std::string& text) {
        GamesServicesClient::SaveGame("VL", std::vector<uint8_t>(text.begin(), text.end()), TimeSpan::FromSeconds(300));
    }

    std::vector<std::string> Events;
};

TEST_F(GamesServicesClientTest, SaveThenLoadRoundTrip) {
    Save("profile-1");
    EXPECT_TRUE(GamesServicesClient::Busy());
    EXPECT_TRUE(Events.empty());  // nothing answers inside the call
    Frames(5);
    EXPECT_EQ(Events, (std::vector<std::string>{"GameSaved"}));
    EXPECT_FALSE(GamesServicesClient::Busy());
    EXPECT_EQ(ClientLog(), (std::vector<std::string>{"authentication...", "opening: VL...", "saving...", "save succeeded"}));

    DebugLines.clear();
    GamesServicesClient::LoadGame();
    ASSERT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
    EXPECT_EQ(Services->PickerTitle(), "Choose a saved game");
    ASSERT_EQ(Services->PickerSlots().size(), 1u);
    EXPECT_EQ(Services->PickerSlots()[0].Description, "Saved game at 6/1/2026 12:00:00 PM");
    EXPECT_EQ(Services->PickerSlots()[0].TotalTimePlayed, TimeSpan::FromSeconds(300));
    ASSERT_TRUE(Services->PickSlot(0));
    Frames(5);
    EXPECT_EQ(Events, (std::vector<std::string>{"GameSaved", "GameLoaded: VL profile-1"}));
    // Signed in already: no second sign-in.
    EXPECT_EQ(ClientLog(), (std::vector<std::string>{"opening: VL...", "loading: VL...",
                                                     "status == Success, data size in bytes: 9", "game loaded"}));
    EXPECT_FALSE(GamesServicesClient::Busy());
}

// Each failing step with each status by its name, and a number outside the list.
TEST_F(GamesServicesClientTest, FailuresEndWithErrorAndNotBusy) {
    struct Case {
        Call Failing;
        bool Load;
        int Status;
        std::string Log;
        std::string Error;
    };
    const Case cases[] = {
        {Call::Open, false, -1, "open failed, status = TimeoutError", "status = TimeoutError"},
        {Call::Open, false, -2, "open failed, status = InternalError", "status = InternalError"},
        {Call::Open, true, -3, "open failed, status = AuthenticationError", "status = AuthenticationError"},
        {Call::Open, true, -4, "open failed, status = BadInputError", "status = BadInputError"},
        {Call::Open, false, 7, "open failed, status = 7", "status = 7"},
        {Call::Commit, false, -1, "save failed, status = TimeoutError", "status = TimeoutError"},
        {Call::Commit, false, -2, "save failed, status = InternalError", "status = InternalError"},
        {Call::Commit, false, -3, "save failed, status = AuthenticationError", "status = AuthenticationError"},
        {Call::Commit, false, -4, "save failed, status = BadInputError", "status = BadInputError"},
        {Call::Commit, false, 0, "save failed, status = 0", "status = 0"},
        {Call::Read, true, -1, "load failed, status = TimeoutError", "status = TimeoutError"},
        {Call::Read, true, -2, "load failed, status = InternalError", "status = InternalError"},
        {Call::Read, true, -3, "load failed, status = AuthenticationError", "status = AuthenticationError"},
        {Call::Read, true, -4, "load failed, status = BadInputError", "status = BadInputError"},
        {Call::Read, true, 42, "load failed, status = 42", "status = 42"},
        {Call::Select, true, -1, "select failed, status = InternalError", "status = InternalError"},
        {Call::Select, true, -2, "select failed, status = TimeoutError", "status = TimeoutError"},
        {Call::Select, true, -3, "select failed, status = AuthenticationError", "status = AuthenticationError"},
        {Call::Select, true, -4, "select failed, status = BadInputError", "status = BadInputError"},
        {Call::Select, true, -5, "select failed, status = UiBusy", "status = UiBusy"},
        {Call::Select, true, 3, "select failed, status = 3", "status = 3"},
    };
    Save("profile");  // a slot to load, and signed in
    Frames(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Log);
        Events.clear();
        DebugLines.clear();
        Services->FailCall(c.Failing, c.Status);
        if (c.Load) {
            GamesServicesClient::LoadGame();
            if (c.Failing != Call::Select) {
                ASSERT_TRUE(Services->PickSlot(0));
            }
        } else {
            Save("other");
        }
        Frames(5);
        EXPECT_EQ(Events, (std::vector<std::string>{"Error: " + c.Error}));
        ASSERT_FALSE(ClientLog().empty());
        EXPECT_EQ(ClientLog().back(), c.Log);
        EXPECT_FALSE(GamesServicesClient::Busy());
    }
}

// The picker lists ten slots at most, newest first, any of which a load may pick.
TEST_F(GamesServicesClientTest, PickerListsTheTenNewestSlots) {
    Save("profile");
    Frames(5);
    const CloudSlots slots(Root / "data" / "cloud", Services->MachineName());
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(slots.Write("Slot" + std::to_string(i), {'s', static_cast<uint8_t>('a' + i)}, "d", 10, DateTime(2026, 1, i)));
    GamesServicesClient::LoadGame();
    const auto& listed = Services->PickerSlots();
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0].Filename, "VL");  // saved today
    EXPECT_EQ(listed[1].Filename, "Slot11");
    EXPECT_EQ(listed[9].Filename, "Slot3");
    EXPECT_TRUE(Services->PickerAllowsDelete());
    ASSERT_TRUE(Services->PickSlot(9));
    Frames(5);
    EXPECT_EQ(Events.back(), "GameLoaded: Slot3 sd");
}

TEST_F(GamesServicesClientTest, ClosedPickerIsCancelledAndAnotherLoadMayStart) {
    Save("profile");
    Frames(5);
    Events.clear();
    GamesServicesClient::LoadGame();
    Services->CloseScreen();
    Frames(2);
    EXPECT_EQ(Events, (std::vector<std::string>{"Cancelled"}));
    EXPECT_EQ(ClientLog().back(), "select failed, status = UserClosedUI");
    EXPECT_FALSE(GamesServicesClient::Busy());
    GamesServicesClient::LoadGame();
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
}

TEST_F(GamesServicesClientTest, DeclinedSignInRepeatsTheWholeSignInNextTime) {
    Prefs.SetString(LocalGameServices::SignInKey, "decline");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Events.clear();
        DebugLines.clear();
        Save("profile");
        Frames(3);
        EXPECT_EQ(Events, (std::vector<std::string>{"Error: authenticated = false"}));
        EXPECT_EQ(ClientLog(), (std::vector<std::string>{"authentication...", "authentication failed"}));
        EXPECT_EQ(Services->Activations(), attempt);
        EXPECT_FALSE(GamesServicesClient::Busy());
    }
    EXPECT_TRUE(CloudSlots(Root / "data" / "cloud", Services->MachineName()).List().empty());
}

TEST_F(GamesServicesClientTest, BusyRefusesASecondOperation) {
    Save("first");
    DebugLines.clear();
    Save("second");
    GamesServicesClient::LoadGame();
    EXPECT_EQ(ClientLog(), (std::vector<std::string>{"busy", "busy"}));
    Frames(5);
    EXPECT_EQ(Events, (std::vector<std::string>{"GameSaved"}));
    const auto slot = CloudSlots(Root / "data" / "cloud", Services->MachineName()).Resolve("VL");
    ASSERT_TRUE(slot);
    EXPECT_EQ(std::string(slot->Bytes.begin(), slot->Bytes.end()), "first");
}

// A service that never answers leaves Busy set for good, as the client has no time-out.
TEST_F(GamesServicesClientTest, UnansweredCallKeepsBusy) {
    for (Call call : {Call::SignIn, Call::Open, Call::Commit}) {
        GamesServicesClient::Reset();
        Services->SignOut();
        Services->HangCall(call);
        Events.clear();
        Save("profile");
        Frames(60);
        EXPECT_TRUE(GamesServicesClient::Busy()) << static_cast<int>(call);
        EXPECT_TRUE(Events.empty());
        DebugLines.clear();
        Save("again");
        EXPECT_EQ(ClientLog(), (std::vector<std::string>{"busy"}));
    }
}

TEST_F(GamesServicesClientTest, SaveAfterLoadWritesAgain) {
    Save("one");
    Frames(5);
    GamesServicesClient::LoadGame();
    ASSERT_TRUE(Services->PickSlot(0));
    Frames(5);
    Save("two");
    Frames(5);
    EXPECT_EQ(Events, (std::vector<std::string>{"GameSaved", "GameLoaded: VL one", "GameSaved"}));
    const auto slot = CloudSlots(Root / "data" / "cloud", Services->MachineName()).Resolve("VL");
    ASSERT_TRUE(slot);
    EXPECT_EQ(std::string(slot->Bytes.begin(), slot->Bytes.end()), "two");
}

TEST_F(GamesServicesClientTest, EventsStartWithOneHandlerAndRemoveByToken) {
    GamesServicesClient::Reset();
    EXPECT_EQ(GamesServicesClient::Error.Count(), 1u);
    EXPECT_EQ(GamesServicesClient::GameSaved.Count(), 1u);
    EXPECT_EQ(GamesServicesClient::GameLoaded.Count(), 1u);
    EXPECT_EQ(GamesServicesClient::Cancelled.Count(), 1u);
    std::vector<int> order;
    GamesServicesClient::GameSaved.Add([&] { order.push_back(1); });
    const int second = GamesServicesClient::GameSaved.Add([&] { order.push_back(2); });
    GamesServicesClient::GameSaved.Add([&] { order.push_back(3); });
    GamesServicesClient::GameSaved.Remove(second);
    GamesServicesClient::GameSaved.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(GamesServicesClientTest, NoLogLinesWhenLogIsOff) {
    GamesServicesClient::EnableLog = false;
    Save("profile");
    Frames(5);
    GamesServicesClient::EnableLog = true;
    EXPECT_EQ(Events, (std::vector<std::string>{"GameSaved"}));
    EXPECT_TRUE(ClientLog().empty());
}

// The sign-in option is written to the setting when the services start; the setting changed
// later (as the host's `services signin` does) then rules.
TEST_F(GamesServicesClientTest, SignInOptionIsWrittenAtStartThenTheSettingRules) {
    LocalGameServices::SetSignInOption("decline");
    Services = std::make_unique<LocalGameServices>();
    SetCurrentGameServices(Services.get());
    Save("profile");
    Frames(3);
    EXPECT_EQ(Events, (std::vector<std::string>{"Error: authenticated = false"}));
    EXPECT_EQ(Prefs.GetString(LocalGameServices::SignInKey, ""), "decline");
    Prefs.SetString(LocalGameServices::SignInKey, "accept");
    Events.clear();
    Save("profile");
    Frames(5);
    EXPECT_EQ(Events, (std::vector<std::string>{"GameSaved"}));
    LocalGameServices::SetSignInOption("");
}

// A folder given relative to where the game was started is kept as the folder it named, so a
// later start from elsewhere finds the same saves.
TEST_F(GamesServicesClientTest, RelativeCloudFolderIsKeptAbsolute) {
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(Root);
    LocalGameServices::SetCloudDirOption("synced");
    std::filesystem::current_path(started);
    const std::filesystem::path expected = Root / "synced";
    EXPECT_EQ(Services->CloudFolder(), expected);
    EXPECT_EQ(Prefs.GetString(LocalGameServices::CloudDirKey, ""), expected.string());
    LocalGameServices::SetCloudDirOption("");
    EXPECT_EQ(Services->CloudFolder(), expected);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The backend on its own: a slot name that is not a plain file name never reaches the folder.
TEST_F(GamesServicesClientTest, BackendRefusesSlotNamesThatAreNotPlain) {
    Save("profile");  // signed in
    Frames(5);
    for (const std::string name : {"", ".", "..", "../VL", "a/b", "a\\b", "VL\n"}) {
        std::optional<SavedGameRequestStatus> status;
        Services->OpenWithAutomaticConflictResolution(name, DataSource::ReadCacheOrNetwork,
                                                      ConflictResolutionStrategy::UseLongestPlaytime,
                                                      [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
        Frames(1);
        EXPECT_EQ(status, SavedGameRequestStatus::BadInputError) << name;
        // Committing to a slot that was never opened is refused as well.
        SavedGameMetadata unopened;
        unopened.Filename = name;
        Services->CommitUpdate(unopened, {}, {'x'}, [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
        Frames(1);
        EXPECT_EQ(status, SavedGameRequestStatus::BadInputError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Root / "data" / "VL"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root / "data" / "cloud"), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The machine's name stays from start to start; a file at its place the game did not write (too
// long, a pipe, a link to a file of the player's) gives a fresh name, and the file is replaced,
// never read without end, waited on or written through.
TEST_F(ServicesFixture, TheMachinesNameStaysAndAStrangeFileAtItsPlaceGivesAFreshOne) {
    const std::filesystem::path file = Root / "data" / "cloud-machine";
    const std::string first = Services->MachineName();
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(Services->MachineName(), first);
    EXPECT_EQ(ReadWhole(file), first + "\n");

    const UniqueTempFolder outside("velmora-outside");
    const std::filesystem::path victim = outside / "victim.txt";
    std::ofstream(victim) << "the player's own file\n";
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"too long", [&] { std::ofstream(file) << std::string(1 << 20, 'a'); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
        {"a link", [&] { std::filesystem::create_symlink(victim, file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        c.plant();
        const std::string fresh = Services->MachineName();
        EXPECT_EQ(fresh.size(), 16u);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        EXPECT_EQ(ReadWhole(file), fresh + "\n");
        EXPECT_EQ(Services->MachineName(), fresh);
    }
    EXPECT_EQ(ReadWhole(victim), "the player's own file\n");
}

}  // namespace
}  // namespace velmora::testing
