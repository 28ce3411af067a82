// A player changing machines, end to end through the scripted host: two data folders (two
// machines) share one cloud folder, as a sync tool would make them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ChildProcess.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class CloudMachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora_machines_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
    }
    void TearDown() override { fs::remove_all(Root); }

    // Runs `script` on the machine `machine` (its own data folder); the standard output.
    std::string Run(const std::string& machine, const std::string& script, const std::string& options) {
        const fs::path file = Root / (machine + ".script");
        std::ofstream(file) << "timeservers 127.0.0.1:9\n" << script;
        const std::string command = std::string(VELMORA_BINARY) + " --headless --script " + file.string() +
                                    " --data-dir " + (Root / machine).string() + " " + options + " 2>&1";
        int status = 0;
        std::string out = testing::CommandOutput(command, &status);
        if (status == -1) return "cannot start";
        if (status != 0) out += "exit status " + std::to_string(status);
        return out;
    }
    std::string Cloud() const { return "--cloud-dir " + (Root / "synced").string(); }

    fs::path Root;
};

TEST_F(CloudMachinesTest, SaveOnOneMachineLoadOnAnother) {
    EXPECT_EQ(Run("home",
                  "advance 1\n"
                  "set Деньги 424242\n"
                  "set Кликер 77\n"
                  "call Engine.CloudSave\n"
                  "advance 0.5\n"
                  "label Engine.Comment\n",
                  Cloud()),
              "Engine.Comment\t[505050]Saved to the cloud. The archive is sealed.[-]\n");
    EXPECT_EQ(Run("work",
                  "advance 1\n"
                  "profile Деньги\n"
                  "call Engine.CloudLoad\n"
                  "advance 0.2\n"
                  "services list\n"
                  "services pick 0\n"
                  "advance 0.3\n"
                  "call ReplaceQuestion.Yes\n"  // the question before the slot replaces the progress
                  "label Engine.Comment\n"
                  "profile Деньги\n"
                  "profile Кликер\n"
                  "back\n",
                  "--clock 2026-06-02T09:00:00Z " + Cloud()),
              "Деньги\t0\n"
              "screen\tpicker\tChoose a saved game\n"
              "slot\t0\tVL\tSaved game at 6/1/2026 12:00:01 PM\t00:00:01\t6/1/2026 12:00:01 PM\n"
              "Engine.Comment\t[505050]Loaded from the cloud. Welcome back to the office.[-]\n"
              "Деньги\t424242\n"
              "Кликер\t77\n");
    // The folder was kept: the next start of the game there needs no option, and the loaded
    // profile was saved on that machine.
    EXPECT_EQ(Run("work",
                  "profile Кликер\n"
                  "call Engine.CloudLoad\n"
                  "label Engine.Comment\n",
                  "--clock 2026-06-02T10:00:00Z"),
              "Кликер\t77\n"
              "Engine.Comment\t[505050]The cloud gives out one load a day. Come back tomorrow.[-]\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Root / "synced" / "VL"), fs::directory_iterator()), 1);
}

// A younger profile saved on top of the copy it opened replaces it: the next load anywhere gives
// it back, though the copy it replaced has the longer played time.
TEST_F(CloudMachinesTest, SaveOnTopOfAnOlderProfileIsTheOneLoaded) {
    const int64_t now = 63915912000;  // 2026-06-01 12:00:00 as the game counts seconds
    Run("home",
        "advance 0.1\nset Деньги 1111\nset StartTime " + std::to_string(now - 7200) +
            "\ncall Engine.CloudSave\nadvance 0.3\n",
        "--clock 2026-06-01T12:00:00Z " + Cloud());
    EXPECT_EQ(Run("work",
                  "advance 0.1\nset Деньги 2222\ncall Engine.CloudSave\nadvance 0.3\ncall Engine.CloudLoad\nadvance 0.2\n"
                  "services pick 0\nadvance 0.3\ncall ReplaceQuestion.Yes\nprofile Деньги\n",
                  "--clock 2026-06-02T12:00:00Z " + Cloud()),
              "Деньги\t2222\n");
    EXPECT_EQ(Run("home", "call Engine.CloudLoad\nadvance 0.2\nservices pick 0\nadvance 0.3\ncall ReplaceQuestion.Yes\nprofile Деньги\n",
                  "--clock 2026-06-03T12:00:00Z " + Cloud()),
              "Деньги\t2222\n");
}

// Both machines saved while their folders were apart, then the sync tool brought both copies
// together: a real conflict, and a load anywhere takes the longer played one.
TEST_F(CloudMachinesTest, LongestPlayedCopyWinsBetweenDivergedSaves) {
    Run("home", "set StartTime 0\nset Деньги 111\ncall Engine.CloudSave\nadvance 0.5\n", "--cloud-dir " + (Root / "home-side").string());
    // The work profile began a minute ago: a much shorter played time, saved later.
    Run("work", "advance 1\nset Деньги 222\ncall Engine.CloudSave\nadvance 0.5\n",
        "--clock 2026-06-03T00:00:00Z --cloud-dir " + (Root / "work-side").string());
    fs::create_directories(Root / "synced" / "VL");
    for (const char* side : {"home-side", "work-side"})
        for (const auto& entry : fs::directory_iterator(Root / side / "VL"))
            fs::copy_file(entry.path(), Root / "synced" / "VL" / entry.path().filename());
    EXPECT_EQ(std::distance(fs::directory_iterator(Root / "synced" / "VL"), fs::directory_iterator()), 2);
    EXPECT_EQ(Run("work",
                  "call Engine.CloudLoad\nadvance 0.2\nservices pick 0\nadvance 0.3\ncall ReplaceQuestion.Yes\nprofile Деньги\n",
                  "--clock 2026-06-03T01:00:00Z " + Cloud()),
              "Деньги\t111\n");
}

// Delete on one machine removes its own copy only and leaves a record; the other machine's copy
// that it knew of is gone from the other machine's picker too.
TEST_F(CloudMachinesTest, PickerDeleteAndClose) {
    Run("home", "call Engine.CloudSave\nadvance 0.5\n", Cloud());
    Run("work", "call Engine.CloudSave\nadvance 0.5\n", Cloud());
    EXPECT_EQ(Run("home",
                  "call Engine.CloudLoad\nadvance 0.2\nservices delete 0\nservices list\nservices close\nadvance 0.2\n"
                  "label Engine.Comment\nservices list\n",
                  Cloud()),
              "screen\tpicker\tChoose a saved game\n"
              "empty\tNo saved games in the cloud yet.\n"
              "Engine.Comment\t[505050]Cancelled. The papers stay where they were.[-]\n"
              "screen\tnone\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Root / "synced" / "VL")) left.push_back(entry.path().extension());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".deleted", ".slot"}));
    EXPECT_EQ(Run("work", "call Engine.CloudLoad\nadvance 0.2\nservices list\n", "--clock 2026-06-05T00:00:00Z " + Cloud()),
              "screen\tpicker\tChoose a saved game\n"
              "empty\tNo saved games in the cloud yet.\n");
}

// The sign-in option is kept like the folder: a machine set to decline goes on declining.
TEST_F(CloudMachinesTest, SignInOptionIsKept) {
    const std::string script = "call Engine.CloudSave\nadvance 0.5\nlabel Engine.Comment\n";
    const std::string declined = "Engine.Comment\t[505050]The cloud office is closed: you are not signed in to the game services[-]\n";
    EXPECT_EQ(Run("home", script, "--sign-in decline"), declined);
    EXPECT_EQ(Run("home", script, ""), declined);
    EXPECT_EQ(Run("home", script, "--sign-in accept"), "Engine.Comment\t[505050]Saved to the cloud. The archive is sealed.[-]\n");
    EXPECT_TRUE(fs::exists(Root / "home" / "cloud" / "VL"));
}

}  // namespace
}  // namespace velmora
