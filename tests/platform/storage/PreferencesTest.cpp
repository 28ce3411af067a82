#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/DebugLog.hpp"
#include "platform/storage/MemoryPreferences.hpp"
#include "platform/storage/SqlitePreferences.hpp"
#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own for database files.
class TempFolder {
public:
    std::string File(const std::string& name) const { return (_folder / name).string(); }

private:
    testing::UniqueTempFolder _folder{"velmora-prefs"};
};

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { Lines.emplace_back(line); });
    }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
    }
    bool LogHas(std::string_view part) const {
        for (const auto& line : Lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

// The contract both stores keep.
class PreferencesContractTest : public QuietLog, public ::testing::WithParamInterface<const char*> {
protected:
    std::unique_ptr<IPreferences> Make() {
        if (std::string_view(GetParam()) == "memory") return std::make_unique<MemoryPreferences>();
        return std::make_unique<SqlitePreferences>(_folder.File("prefs.sqlite3"));
    }
    TempFolder _folder;
};

TEST_P(PreferencesContractTest, KeepsStringsAndIntegersApart) {
    auto prefs = Make();
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_EQ(prefs->GetString("a", "none"), "none");
    prefs->SetString("a", "текст");
    prefs->SetInt("n", -5);
    EXPECT_EQ(prefs->GetString("a"), "текст");
    EXPECT_EQ(prefs->GetInt("a"), std::nullopt);  // a string is not read as an integer
    EXPECT_EQ(prefs->GetInt("n", 0), -5);
    EXPECT_EQ(prefs->GetString("n"), std::nullopt);
    prefs->SetString("n", "now text");
    EXPECT_EQ(prefs->GetString("n"), "now text");
    prefs->DeleteKey("a");
    prefs->DeleteKey("never there");
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_TRUE(prefs->Flush());
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContractTest, ::testing::Values("memory", "sqlite"));

TEST(CurrentPreferencesTest, ReplacedAndRestored) {
    IPreferences& fallback = CurrentPreferences();
    MemoryPreferences mine;
    SetCurrentPreferences(&mine);
    EXPECT_EQ(&CurrentPreferences(), &mine);
    SetCurrentPreferences(nullptr);
    EXPECT_EQ(&CurrentPreferences(), &fallback);
}

class SqlitePreferencesTest : public QuietLog {
protected:
    TempFolder Folder;
    std::string Path = Folder.File("prefs.sqlite3");
};

TEST_F(SqlitePreferencesTest, OnlyFlushedChangesSurviveAReopen) {
    {
        SqlitePreferences prefs(Path);
        ASSERT_TRUE(prefs.IsOpen());
        prefs.SetString("VL", std::string(5000, 'Q'));
        prefs.SetInt("count", 7);
        prefs.SetString("it's; DROP TABLE prefs;--", "quoted");
        prefs.SetString("gone", "soon");
        ASSERT_TRUE(prefs.Flush());
        prefs.DeleteKey("gone");
        prefs.SetInt("count", 8);
        prefs.SetString("late", "never flushed");
        ASSERT_TRUE(prefs.Flush());
        prefs.SetInt("count", 9);  // destroyed without a flush
        prefs.SetString("unflushed", "x");
    }
    SqlitePreferences again(Path);
    EXPECT_EQ(again.GetString("VL"), std::string(5000, 'Q'));
    EXPECT_EQ(again.GetInt("count"), 8);
    EXPECT_EQ(again.GetString("it's; DROP TABLE prefs;--"), "quoted");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetString("late"), "never flushed");
    EXPECT_FALSE(again.HasKey("unflushed"));
}

TEST_F(SqlitePreferencesTest, ProcessKilledBeforeFlushLosesOnlyUnflushedChanges) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqlitePreferences prefs(Path);
        prefs.SetString("VL", "saved");
        bool flushed = prefs.Flush();
        prefs.SetString("VL", "not saved");
        prefs.SetString("extra", "not saved");
        _exit(flushed ? 0 : 1);  // no destructor, no close: as in a crash
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SqlitePreferences prefs(Path);
    EXPECT_EQ(prefs.GetString("VL"), "saved");
    EXPECT_FALSE(prefs.HasKey("extra"));
}

// A flush commits all its changes or none: killed in the middle of flushing again and again,
// at ten different moments, the store holds one whole earlier flush, both keys from it.
TEST_F(SqlitePreferencesTest, ProcessKilledWhileFlushingKeepsOneWholeFlush) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SqlitePreferences prefs(Path);
            for (int64_t round = 0;; ++round) {
                prefs.SetString("VL", std::string(200000, static_cast<char>('A' + round % 26)));
                prefs.SetInt("round", round);
                if (!prefs.Flush()) _exit(1);
                if (round == 0 && write(ready[1], "x", 1) != 1) _exit(1);
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(5000 + 4000 * attempt);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        SqlitePreferences prefs(Path);
        const auto round = prefs.GetInt("round");
        ASSERT_TRUE(round.has_value());
        EXPECT_EQ(prefs.GetString("VL"), std::string(200000, static_cast<char>('A' + *round % 26))) << "round " << *round;
    }
}

TEST_F(SqlitePreferencesTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    for (const char* aside : {".corrupt", ".corrupt1"}) {
        { std::ofstream(Path, std::ios::binary) << std::string(8192, '\x5A'); }
        SqlitePreferences prefs(Path);
        EXPECT_TRUE(prefs.IsOpen());
        EXPECT_FALSE(prefs.HasKey("VL"));
        EXPECT_TRUE(fs::exists(Path + aside)) << aside;
        EXPECT_EQ(fs::file_size(Path + aside), 8192u);
        EXPECT_TRUE(LogHas("moved to"));
        prefs.SetString("VL", "fresh");
        EXPECT_TRUE(prefs.Flush());
        SqlitePreferences reopened(Path);
        EXPECT_EQ(reopened.GetString("VL"), "fresh");
    }
}

TEST_F(SqlitePreferencesTest, DamagedPagesAreFoundAtOpen) {
    {
        SqlitePreferences prefs(Path);
        for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(300, 'v'));
        ASSERT_TRUE(prefs.Flush());
    }
    {
        // Scribble over the pages after the first (the header stays valid).
        std::fstream file(Path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096 + 100);
        file << std::string(20000, '\xA5');
    }
    fs::remove(Path + "-wal");
    fs::remove(Path + "-shm");
    SqlitePreferences prefs(Path);
    EXPECT_TRUE(prefs.IsOpen());
    EXPECT_TRUE(fs::exists(Path + ".corrupt"));
    EXPECT_TRUE(prefs.Flush());
}

TEST_F(SqlitePreferencesTest, StoreThatCannotBeWrittenReportsEveryFlushAsFailed) {
    SqlitePreferences prefs(Folder.File("missing-folder/prefs.sqlite3"));
    EXPECT_FALSE(prefs.IsOpen());
    prefs.SetString("VL", "kept in memory");
    EXPECT_EQ(prefs.GetString("VL"), "kept in memory");
    EXPECT_FALSE(prefs.Flush());
    EXPECT_TRUE(LogHas("flush failed"));
}

}  // namespace
}  // namespace velmora
