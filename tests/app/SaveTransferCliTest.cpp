// `velmora --export FILE` and `velmora --import FILE` on a data folder, without a window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "game/state/B64R.hpp"
#include "game/state/Profile.hpp"
#include "platform/storage/SqlitePreferences.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class SaveTransferCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = (fs::temp_directory_path() / "velmora_cli_XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        Work = folder;
        Data = Work / "data";
    }
    void TearDown() override { fs::remove_all(Work); }

    // The exit status of velmora with these options (paths made by mkdtemp need no quoting).
    int Run(const std::string& options) {
        const std::string command = std::string(VELMORA_BINARY) + " " + options + " --data-dir " + Data.string() +
                                    " >" + (Work / "out.txt").string() + " 2>" + (Work / "err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::optional<std::string> Stored(const std::string& key) {
        SqlitePreferences preferences((Data / "prefs.sqlite3").string());
        return preferences.GetString(key);
    }

    fs::path Work, Data;
};

TEST_F(SaveTransferCli, ExportWritesTheStoredTextAndImportBringsItBackKeepingTheReplacedOne) {
    Write(Work / "play.script", "set Деньги 42.50\nset Ремонт_дорог 2\npause\n");
    ASSERT_EQ(Run("--headless --script " + (Work / "play.script").string()), 0);
    const std::string first = *Stored("VL");

    ASSERT_EQ(Run("--export " + (Work / "save.txt").string()), 0) << Read(Work / "err.txt");
    EXPECT_EQ(Read(Work / "save.txt"), first);

    Write(Work / "other.script", "set Деньги 1\npause\n");
    ASSERT_EQ(Run("--headless --script " + (Work / "other.script").string()), 0);
    const std::string replaced = *Stored("VL");

    ASSERT_EQ(Run("--import " + (Work / "save.txt").string()), 0) << Read(Work / "err.txt");
    // The same profile; Время is the time of the import, as after a cloud load.
    auto entries = Profile::Decrypt(*Stored("VL"));
    auto expected = Profile::Decrypt(first);
    entries.erase(Data::Время);
    expected.erase(Data::Время);
    EXPECT_EQ(entries, expected);
    bool kept = false;
    for (int slot = 0; slot < Profile::BackupCount; ++slot)
        kept = kept || Stored("VL.backup." + std::to_string(slot)) == replaced;
    EXPECT_TRUE(kept) << "the replaced save is a backup";
}

TEST_F(SaveTransferCli, ABadFileChangesNothingAndSaysWhy) {
    Write(Work / "play.script", "set Деньги 42\npause\n");
    ASSERT_EQ(Run("--headless --script " + (Work / "play.script").string()), 0);
    const std::string stored = *Stored("VL");
    Write(Work / "bad.txt", B64R::Encode("Деньги=5|Money=1"));
    EXPECT_EQ(Run("--import " + (Work / "bad.txt").string()), 1);
    EXPECT_NE(Read(Work / "err.txt").find("nothing was imported: the profile has 1 unreadable entries"), std::string::npos)
        << Read(Work / "err.txt");
    EXPECT_EQ(Stored("VL"), stored);
    EXPECT_FALSE(Stored("VL.backup.1").has_value());  // only the start's backup, slot 0
    EXPECT_EQ(Run("--import " + (Work / "missing.txt").string()), 1);
    {
        // A stored text far too long is read only in part: no export of it would be whole.
        SqlitePreferences preferences((Data / "prefs.sqlite3").string());
        preferences.SetString("VL", std::string(IPreferences::MaxValueSize + 10, 'A'));
        ASSERT_TRUE(preferences.Flush());
    }
    EXPECT_EQ(Run("--export " + (Work / "cut.txt").string()), 1);
    EXPECT_NE(Read(Work / "err.txt").find("is damaged (1048586 bytes long); nothing was exported"), std::string::npos)
        << Read(Work / "err.txt");
    EXPECT_FALSE(fs::exists(Work / "cut.txt"));
    EXPECT_EQ(Run("--export " + (Work / "x.txt").string() + " --import " + (Work / "bad.txt").string()), 2);
}

// A disk that fills up halfway (a file size limit, which SQLite's own files stay under) fails
// the export and keeps what was at that name before, or leaves nothing there.
TEST_F(SaveTransferCli, AnExportThatCannotBeWrittenKeepsTheEarlierFileOrLeavesNone) {
    fs::create_directories(Data);
    {
        SqlitePreferences preferences((Data / "prefs.sqlite3").string());
        preferences.SetString("VL", std::string(600 * 1024, 'A'));
        ASSERT_TRUE(preferences.Flush());
    }
    const fs::path out = Work / "exports";
    fs::create_directories(out);
    for (const bool earlier : {true, false}) {
        fs::remove(out / "save.txt");
        if (earlier) Write(out / "save.txt", "yesterday's export");
        const std::string command = "bash -c 'ulimit -f 256 && trap \"\" XFSZ && exec " + std::string(VELMORA_BINARY) +
                                    " --export " + (out / "save.txt").string() + " --data-dir " + Data.string() + "' 2>" +
                                    (Work / "err.txt").string();
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << Read(Work / "err.txt");
        EXPECT_NE(Read(Work / "err.txt").find("nothing was exported"), std::string::npos) << Read(Work / "err.txt");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
        EXPECT_EQ(names, earlier ? std::vector<std::string>{"save.txt"} : std::vector<std::string>{});
        if (earlier) {
            EXPECT_EQ(Read(out / "save.txt"), "yesterday's export");
        }
    }
}

TEST_F(SaveTransferCli, AnImportIsRefusedBesideARunningGameAndEitherIntoAFolderThatCannotBeMade) {
    Write(Work / "play.script", "set Деньги 42\npause\n");
    ASSERT_EQ(Run("--headless --script " + (Work / "play.script").string()), 0);
    ASSERT_EQ(Run("--export " + (Work / "save.txt").string()), 0);
    const std::string stored = *Stored("VL");
    {
        // A running game holds the folder's lock; its next save would undo the import.
        const int lock = open((Data / "velmora.lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(Run("--import " + (Work / "save.txt").string()), 3);
        EXPECT_NE(Read(Work / "err.txt").find("velmora: "), std::string::npos);
        EXPECT_EQ(Run("--export " + (Work / "again.txt").string()), 0) << "reading is safe beside it";
        close(lock);
    }
    EXPECT_EQ(Stored("VL"), stored);
    EXPECT_FALSE(Stored("VL.backup.1").has_value());

    Write(Work / "file", "not a folder");
    Data = Work / "file" / "data";
    EXPECT_EQ(Run("--import " + (Work / "save.txt").string()), 3);
    EXPECT_EQ(Run("--export " + (Work / "x.txt").string()), 3);
    EXPECT_NE(Read(Work / "err.txt").find(Data.string()), std::string::npos) << Read(Work / "err.txt");
    EXPECT_FALSE(fs::exists("VelmoraData"));
}

}  // namespace
}  // namespace velmora
