// Files put in the data folder from outside, as the game meets them at start: a configuration
// nested a hundred thousand deep or larger than its cap, a reminders' state file of megabytes.
// Each is told in one log line and the game plays on. A link planted where the host writes is
// never written through. And names on the command line that would mean nothing, or the
// player's own folder, are refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ReadWhole;

class OutsideFilesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Data); }
    // The headless host on `script` with the data folder; the exit status.
    int Run(const std::string& script) {
        { std::ofstream(Root / "script.txt") << script; }
        const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + VELMORA_BINARY +
                                    "' --headless --script '" + (Root / "script.txt").string() + "' --data-dir '" +
                                    Data.string() + "' > '" + (Root / "out.txt").string() + "' 2> '" +
                                    (Root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        Out = ReadWhole(Root / "out.txt");
        Err = ReadWhole(Root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    testing::UniqueTempFolder Root{"velmora-outside-files"};
    fs::path Data = Root / "data";
    std::string Out, Err;
};

TEST_F(OutsideFilesTest, RemoteConfigurationPastItsDepthOrSizeIsToldAndIgnored) {
    struct Row {
        const char* Name;
        std::string Text;
        const char* Told;
    };
    const Row rows[] = {
        {"a hundred thousand deep", std::string(100000, '[') + std::string(100000, ']'),
         "RemoteConfig.json is nested 100000 levels deep, more than 64"},
        {"past its megabyte", "{\"AdManager.Waterfall.Rewarded\": \"" + std::string(size_t{2} << 20, 'x') + "\"}",
         "RemoteConfig.json is larger than 1048576 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        { std::ofstream(Data / "RemoteConfig.json", std::ios::binary) << row.Text; }
        ASSERT_EQ(Run("advance 3\nlog RemoteConfig\n"), 0) << Err;
        EXPECT_NE(Out.find(row.Told), std::string::npos) << Out;
        EXPECT_EQ(Out.find("Waterfall"), std::string::npos) << "nothing of it is used: " << Out.substr(0, 500);
        // A diagnostic: in the debug file, never in the game's own log.
        EXPECT_NE(ReadWhole(Data / "Debug.txt").find(row.Told), std::string::npos);
        EXPECT_EQ(ReadWhole(Data / "Log.txt").find("RemoteConfig"), std::string::npos);
    }
}

TEST_F(OutsideFilesTest, RemindersStateOfMegabytesIsStartedAfresh) {
    { std::ofstream(Data / "Notifications.json", std::ios::binary) << "{\"pending\": [" + std::string(size_t{8} << 20, ' ') + "]}"; }
    ASSERT_EQ(Run("advance 1\nlog Notifications\n"), 0) << Err;
    EXPECT_NE(Out.find("Notifications.json is larger than 65536 bytes; it is started afresh"), std::string::npos) << Out;
}

// The scripted host's own write into the data folder: a link planted at the configuration's
// name, at a file of the player's outside it, is replaced, never written through.
TEST_F(OutsideFilesTest, TheHostsRemoteConfigurationIsWrittenThroughNoLink) {
    const fs::path victim = Root / "victim.txt";
    { std::ofstream(victim, std::ios::binary) << "the player's own file\n"; }
    fs::create_symlink(victim, Data / "RemoteConfig.json");
    ASSERT_EQ(Run("remoteconfig {\"AdManager.Waterfall.Rewarded\": \"AdMob\"}\n"), 0) << Err;
    EXPECT_EQ(ReadWhole(victim), "the player's own file\n");
    EXPECT_FALSE(fs::is_symlink(Data / "RemoteConfig.json"));
    EXPECT_EQ(ReadWhole(Data / "RemoteConfig.json"), "{\"AdManager.Waterfall.Rewarded\": \"AdMob\"}");
}

// A folder as the script would run as a script that does nothing, and an empty data folder
// name would play in the player's own folder: both are refused before anything runs.
TEST_F(OutsideFilesTest, AFolderAsTheScriptAndAnEmptyDataFolderAreRefused) {
    struct Row {
        const char* Name;
        std::string Args;
        const char* Told;
    };
    const Row rows[] = {
        {"a folder as the script", "--headless --script '" + Root.Path().string() + "' --data-dir '" + Data.string() + "'",
         "is not a file"},
        {"an empty data folder", "--headless --script - --data-dir ''", "--data-dir needs a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string command = "echo 'set Деньги 5' | XDG_DATA_HOME='" + (Root / "home").string() + "' SDL_VIDEODRIVER=dummy '" +
                                    VELMORA_BINARY + "' " + row.Args + " > '" + (Root / "out.txt").string() + "' 2> '" +
                                    (Root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(ReadWhole(Root / "err.txt").find(row.Told), std::string::npos) << ReadWhole(Root / "err.txt");
        EXPECT_FALSE(fs::exists(Root / "home")) << "the player's own folder was used";
        EXPECT_FALSE(fs::exists(Data / "prefs.sqlite3"));
    }
}

}  // namespace
}  // namespace velmora
