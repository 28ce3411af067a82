// What a player's data folder may hold in place of its lock file: a link to a file of theirs, a
// link to nowhere, a folder, a pipe, another user's file. The game and an import refuse to start
// (status 3, the reason on standard error), and the file the link points to stays byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ReadWhole;

class LockRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Data);
        { std::ofstream(Victim, std::ios::binary) << "the player's own letter\n\x01\x02 with bytes\n"; }
        VictimText = ReadWhole(Victim);
        { std::ofstream(Root / "play.script") << "set Деньги 5\npause\n"; }
        { std::ofstream(Root / "save.txt") << "J0QTdt9CY0Qz9s4CTP=U"; }
        fs::permissions(Root.Path(), fs::perms::all);
        fs::permissions(Data, fs::perms::all);
    }
    // The program with `args` (a timeout: a pipe must not hold it); the exit status.
    int Run(const std::string& args, const std::string& as = "") {
        const std::string command = std::string("cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + as + " timeout 60 '" +
                                    VELMORA_BINARY + "' " + args + " --data-dir '" + Data.string() + "' > '" +
                                    (Root / "out.txt").string() + "' 2> '" + (Root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        Err = ReadWhole(Root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    testing::UniqueTempFolder Root{"velmora-lock-refusal"};
    fs::path Data = Root / "data", Lock = Data / "velmora.lock", Victim = Root / "letter.txt";
    std::string VictimText, Err;
};

TEST_F(LockRefusalTest, WhatStandsInPlaceOfTheLockFileIsRefusedInEveryMode) {
    const bool root = geteuid() == 0 && std::system("command -v runuser > /dev/null") == 0;
    struct Row {
        const char* Name;
        std::function<void()> Plant;
        const char* Reason;
        bool AsAnotherUser = false;
    };
    const Row rows[] = {
        {"a link to the player's file", [&] { fs::create_symlink(Victim, Lock); }, "it is a symbolic link"},
        {"a link to nowhere", [&] { fs::create_symlink(Root / "made-by-the-game", Lock); }, "it is a symbolic link"},
        {"a folder", [&] { fs::create_directory(Lock); }, "velmora.lock cannot be opened (Is a directory)"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(Lock.c_str(), 0644), 0); }, "is not a plain file"},
        {"another user's file", [&] {
             { std::ofstream(Lock) << "1\n"; }
             fs::permissions(Lock, fs::perms::owner_read | fs::perms::owner_write);
         }, "velmora.lock cannot be opened (Permission denied)", true},
    };
    for (const Row& row : rows) {
        if (row.AsAnotherUser && !root) continue;  // only root can play two users here
        for (const std::string& mode : {"--headless --script '" + (Root / "play.script").string() + "'",
                                       "--import '" + (Root / "save.txt").string() + "'"}) {
            SCOPED_TRACE(std::string(row.Name) + ", " + mode.substr(0, 8));
            fs::remove_all(Data);
            fs::create_directories(Data);
            fs::permissions(Data, fs::perms::all);
            row.Plant();
            EXPECT_EQ(Run(mode, row.AsAnotherUser ? "runuser -u nobody --" : ""), 3) << Err;
            EXPECT_NE(Err.find(row.Reason), std::string::npos) << Err;
            EXPECT_EQ(ReadWhole(Victim), VictimText);
            EXPECT_FALSE(fs::exists(Root / "made-by-the-game"));
            EXPECT_FALSE(fs::exists(Data / "prefs.sqlite3")) << "nothing was played or imported";
        }
    }
}

// The lock file of a folder that another user's copy shares: readable is enough to hold it.
TEST_F(LockRefusalTest, AnotherUsersReadableLockFileStillLocks) {
    if (geteuid() != 0 || std::system("command -v runuser > /dev/null") != 0) GTEST_SKIP() << "needs root to play two users";
    { std::ofstream(Lock) << "1\n"; }
    fs::permissions(Lock, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Run("--headless --script '" + (Root / "play.script").string() + "'", "runuser -u nobody --"), 0) << Err;
    EXPECT_EQ(ReadWhole(Lock), "1\n");
}

}  // namespace
}  // namespace velmora
