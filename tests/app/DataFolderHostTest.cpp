// The velmora program and its data folder: one that cannot be made is refused, a second copy
// on the same folder is refused, and a damaged save file is told in the comment line and in
// the log file while what still reads of it plays on.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/storage/SqlitePreferences.hpp"
#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ReadWhole;

class DataFolderHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-datafolder-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        Data = Root / "data";
    }
    void TearDown() override { fs::remove_all(Root); }

    // Runs the headless host on `script` with the data folder `folder`; the exit status. With
    // `fullDisk` no file can grow (as on a full disk; the answers still reach their file).
    int Run(const std::string& script, const fs::path& folder, bool fullDisk = false) {
        { std::ofstream(Root / "script.txt") << script; }
        std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + VELMORA_BINARY +
                              "' --headless --script '" + (Root / "script.txt").string() + "' --data-dir '" +
                              folder.string() + "'";
        if (fullDisk) command = "(trap '' XFSZ; ulimit -f 0; exec env " + command + " 2>&1) | cat";
        command += " > '" + (Root / "out.txt").string() + "' 2> '" + (Root / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        Out = ReadWhole(Root / "out.txt");
        Err = ReadWhole(Root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path Root, Data;
    std::string Out, Err;
};

// A write the game was killed in leaves its temporary (".NAME.XXXXXXXX.tmp"); the next start,
// once it holds the folder, removes those and nothing else.
TEST_F(DataFolderHostTest, TheStartRemovesTheTemporariesOfInterruptedWritesOnly) {
    fs::create_directories(Data / ".dir.00000000.tmp");
    const fs::path victim = Root / "victim.txt";
    std::ofstream(victim) << "the player's own file\n";
    fs::create_symlink(victim, Data / ".link.00000000.tmp");
    const std::pair<const char*, bool> files[] = {
        {".Data.json.0badf00d.tmp", true}, {".Notifications.json.DEADBEEF.tmp", true},
        {"notes.tmp", false},              {".x.123.tmp", false},
        {".Data.json.0badf00d.tmpx", false}, {".Data.json.0badf00g.tmp", false},
    };
    for (const auto& [name, removed] : files) std::ofstream(Data / name) << "half a write";
    ASSERT_EQ(Run("profile Деньги\n", Data), 0) << Err;
    for (const auto& [name, removed] : files) EXPECT_EQ(fs::exists(Data / name), !removed) << name;
    EXPECT_TRUE(fs::is_directory(Data / ".dir.00000000.tmp"));
    EXPECT_TRUE(fs::is_symlink(Data / ".link.00000000.tmp"));
    EXPECT_EQ(ReadWhole(victim), "the player's own file\n");
}

TEST_F(DataFolderHostTest, DataFolderThatCannotBeMadeIsRefused) {
    { std::ofstream(Root / "a-file") << "in the way"; }
    EXPECT_EQ(Run("profile Деньги\n", Root / "a-file" / "data"), 3);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find("the data folder " + (Root / "a-file" / "data").string() + " cannot be created"), std::string::npos) << Err;
    EXPECT_FALSE(fs::exists(fs::current_path() / "VelmoraData"));
}

TEST_F(DataFolderHostTest, SecondCopyOnTheSameFolderIsRefused) {
    ASSERT_EQ(Run("set Деньги 5\npause\n", Data), 0);
    // The first copy waits on its script from this pipe.
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + VELMORA_BINARY +
                          "' --headless --script - --data-dir '" + Data.string() + "' > /dev/null";
    FILE* first = popen(command.c_str(), "w");
    ASSERT_NE(first, nullptr);
    // Until the first copy holds the lock (a start under a sanitizer on a busy machine is slow).
    bool held = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!held && std::chrono::steady_clock::now() < until) {
        int fd = open((Data / "velmora.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            held = flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (!held) flock(fd, LOCK_UN);
            close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(Run("set Деньги 99\npause\n", Data), 3);
    EXPECT_NE(Err.find("another copy of the game"), std::string::npos) << Err;
    EXPECT_NE(Err.find(Data.string()), std::string::npos) << Err;
    std::fputs("pause\n", first);
    EXPECT_EQ(pclose(first), 0);
    // Once the first copy has ended, the folder is free and the refused save never landed.
    EXPECT_EQ(Run("profile Деньги\n", Data), 0);
    EXPECT_EQ(Out, "Деньги\t5\n");
}

TEST_F(DataFolderHostTest, FullDiskKeepsTheSaveFileAndSaysOnceThatProgressIsNotSaved) {
    ASSERT_EQ(Run("set Деньги 42\npause\n", Data), 0);
    ASSERT_EQ(Run("advance 0.1\nprofile Деньги\nset Деньги 50\npause\nlabel Engine.Comment\nresume\npause\n"
                  "call Engine.ShowHint 1\npause\nlabel Engine.Comment\n",
                  Data, true),
              0);
    EXPECT_EQ(Out,
              "Деньги\t42\n"
              "Engine.Comment\t[505050]Progress cannot be saved right now. Play on: it is saved as soon as it can "
              "be.[-]\n"
              "Engine.Comment\t[505050]Projects pay kickbacks every second, even while you sleep.[-]\n");
    ASSERT_EQ(Run("profile Деньги\n", Data), 0);
    EXPECT_EQ(Out, "Деньги\t42\n");  // the file was kept, with the last save that landed
    EXPECT_FALSE(fs::exists(Data / "prefs.sqlite3.corrupt"));
}

// Saves fail for a whole play: the comment line says so again once a minute, not at every
// autosave, and not only once (a tap's comment covers it at once).
TEST_F(DataFolderHostTest, SavesThatKeepFailingAreToldAgainOnceAMinute) {
    ASSERT_EQ(Run("set Деньги 42\npause\n", Data), 0);
    ASSERT_EQ(Run("advance 0.1\npause\nresume\nlabel Engine.Comment\npress ActionButton.Theft\n"
                  "advance 31\nlabel Engine.Comment\nadvance 30\nlabel Engine.Comment\n",
                  Data, true),
              0);
    const std::string failing = "[505050]Progress cannot be saved right now. Play on: it is saved as soon as it can be.[-]";
    std::istringstream lines(Out);
    std::string atPause, atFirstAutosave, aMinuteOn;
    std::getline(lines, atPause);
    std::getline(lines, atFirstAutosave);
    std::getline(lines, aMinuteOn);
    EXPECT_EQ(atPause, "Engine.Comment\t" + failing);
    EXPECT_NE(atFirstAutosave, "Engine.Comment\t" + failing) << "told again after 30 s";
    EXPECT_EQ(aMinuteOn, "Engine.Comment\t" + failing);
}

// The data folder removed while the game runs: the next save makes it anew with the whole
// profile in it, and the player is told once.
TEST_F(DataFolderHostTest, DataFolderRemovedWhilePlayingIsMadeAnewWithTheWholeProfile) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t host = fork();
    if (host == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(VELMORA_BINARY, VELMORA_BINARY, "--headless", "--script", "-", "--data-dir", Data.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    FILE* commands = fdopen(in[1], "w");
    FILE* answers = fdopen(out[0], "r");
    std::string taps;
    for (int i = 0; i < 5; ++i) taps += "key Space\n";
    std::fputs(("advance 0.1\n" + taps + "pause\nresume\nprofile Украдено\n").c_str(), commands);
    std::fflush(commands);
    char line[4096];
    ASSERT_NE(std::fgets(line, sizeof line, answers), nullptr);
    EXPECT_STREQ(line, "Украдено\t5000\n");
    fs::remove_all(Data);
    taps.resize(taps.size() / 5 * 4);
    std::fputs((taps + "pause\nlabel Engine.Comment\nresume\nkey Space\npause\nlabel Engine.Comment\n").c_str(),
               commands);
    std::fclose(commands);
    std::string rest;
    while (std::fgets(line, sizeof line, answers) != nullptr) rest += line;
    std::fclose(answers);
    int status = 0;
    waitpid(host, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest;
    const std::string told =
        "Engine.Comment\t[505050]The data folder was removed while you played. It is made anew, and all your progress is "
        "saved in it.[-]\n";
    EXPECT_TRUE(rest.starts_with(told)) << rest;
    EXPECT_EQ(rest.find(told, told.size()), std::string::npos) << "told more than once: " << rest;
    ASSERT_EQ(Run("profile Украдено\n", Data), 0);
    EXPECT_EQ(Out, "Украдено\t10000\n");
}

TEST_F(DataFolderHostTest, DamagedSaveFileIsToldAndWhatReadsPlaysOn) {
    ASSERT_EQ(Run("set Деньги 777\npause\n", Data), 0);
    const std::string file = (Data / "prefs.sqlite3").string();
    {
        SqlitePreferences prefs(file);
        for (int i = 0; i < 200; ++i) prefs.SetString("filler" + std::to_string(1000 + i), std::string(300, 'f'));
        ASSERT_TRUE(prefs.Flush());
    }
    const auto size = fs::file_size(file);
    ASSERT_GE(size, 20u * 4096);
    {
        std::fstream db(file, std::ios::in | std::ios::out | std::ios::binary);
        db.seekp(static_cast<std::streamoff>(size / 4096 / 2 * 4096));
        db << std::string(4096, '\xA5');
    }
    ASSERT_EQ(Run("advance 0.1\nprofile Деньги\nlabel Engine.Comment\n", Data), 0) << Err;
    EXPECT_EQ(Out,
              "Деньги\t777\n"
              "Engine.Comment\t[505050]The save file was damaged. What could be read is kept; the file is set "
              "aside.[-]\n");
    EXPECT_TRUE(fs::exists(file + ".corrupt"));
    // Told in the debug file too, without --verbose.
    EXPECT_NE(ReadWhole(Data / "Debug.txt").find("Error: Preferences database " + file + " was damaged; moved to"), std::string::npos);
    // Said once: the next start has nothing to tell.
    ASSERT_EQ(Run("advance 0.1\nprofile Деньги\nlabel Engine.Comment\n", Data), 0);
    EXPECT_EQ(Out.find("damaged"), std::string::npos) << Out;
    EXPECT_NE(Out.find("Деньги\t777\n"), std::string::npos) << Out;
}

}  // namespace
}  // namespace velmora
