// The preferences store under a full disk, a read-only folder, a damaged page and a damaged
// WAL: a file is moved aside only when it proved damaged, what reads is kept, and the player is
// told through the store's notices.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/DebugLog.hpp"
#include "platform/storage/SqlitePreferences.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr const char* CaptchaKey = "CCE1DE5B48EB7BC87D4BA9282484AD3A";

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// Runs `body` in a child process (for limits and users that must not touch the test process)
// and returns what it wrote.
std::string InChild(const std::function<std::string()>& body) {
    int pipes[2];
    if (pipe(pipes) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        std::string out = body();
        (void)!write(pipes[1], out.data(), out.size());
        _exit(0);  // no destructors: as in a crash, and gtest stays the parent's
    }
    close(pipes[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) out += " [child died]";
    return out;
}

class PreferencesFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-prefs-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        Path = (Folder / "prefs.sqlite3").string();
        DebugLog::SetEcho(false);
    }
    void TearDown() override {
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Folder);
        DebugLog::SetEcho(true);
    }
    std::vector<std::string> Aside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            if (entry.path().filename().string().find(".corrupt") != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path Folder;
    std::string Path;
};

TEST_F(PreferencesFaultsTest, FullDiskAtStartKeepsTheFilePlaysOnAndSavesOnceThereIsRoom) {
    {
        SqlitePreferences prefs(Path);
        prefs.SetString("VL", "an hour of play");
        prefs.SetInt(CaptchaKey, 1500);
        ASSERT_TRUE(prefs.Flush());
    }
    std::string seen = InChild([&] {
        // Every write past byte 0 fails as on a full disk, so no WAL index can be made.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
        std::ostringstream out;
        SqlitePreferences prefs(Path);
        out << "VL=" << prefs.GetString("VL", "-") << " count=" << prefs.GetInt(CaptchaKey, -1)
            << " notices=" << Joined(prefs.TakeNotices());
        prefs.SetString("VL", "later");
        out << " flush=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        out << " again=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        setrlimit(RLIMIT_FSIZE, &limit);  // room again
        out << " room=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        return out.str();
    });
    EXPECT_EQ(seen,
              "VL=an hour of play count=1500 notices= flush=0 notices=%SavesFailing% again=0 notices=%SavesFailing% "
              "room=1 notices=%SavesResumed%");
    EXPECT_EQ(Aside(), std::vector<std::string>{});
    SqlitePreferences reopened(Path);
    EXPECT_EQ(reopened.GetString("VL"), "later");
    EXPECT_EQ(reopened.GetInt(CaptchaKey), 1500);
}

TEST_F(PreferencesFaultsTest, NewFileOnAFullDiskIsMadeAtTheFirstFlushThatCan) {
    std::string seen = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
        std::ostringstream out;
        SqlitePreferences prefs(Path);
        prefs.SetString("VL", "first run");
        out << "flush=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        setrlimit(RLIMIT_FSIZE, &limit);
        out << " room=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        return out.str();
    });
    EXPECT_EQ(seen, "flush=0 notices=%SavesFailing% room=1 notices=%SavesResumed%");
    EXPECT_EQ(SqlitePreferences(Path).GetString("VL"), "first run");
}

TEST_F(PreferencesFaultsTest, ReadOnlyFolderIsReadAndNeverCalledDamaged) {
    {
        SqlitePreferences prefs(Path);
        prefs.SetString("VL", "kept");
        ASSERT_TRUE(prefs.Flush());
    }
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string seen = InChild([&] {
        // Root writes anywhere: play the part of an ordinary user.
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return std::string("cannot drop root");
        if (access(Path.c_str(), R_OK) != 0) return std::string("unreachable");
        std::ostringstream out;
        SqlitePreferences prefs(Path);
        out << "VL=" << prefs.GetString("VL", "-") << " open=" << prefs.IsOpen()
            << " notices=" << Joined(prefs.TakeNotices());
        prefs.SetString("VL", "changed");
        out << " flush=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        return out.str();
    });
    if (seen == "unreachable") GTEST_SKIP() << "the temporary folder cannot be reached by another user";
    EXPECT_EQ(seen, "VL=kept open=0 notices=%SavesReadOnly% flush=0 notices=%SavesReadOnly%");
    EXPECT_EQ(Aside(), std::vector<std::string>{});
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(Path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(SqlitePreferences(Path).GetString("VL"), "kept");
}

TEST_F(PreferencesFaultsTest, FileThatCannotBeReadIsNeverWrittenOver) {
    {
        SqlitePreferences prefs(Path);
        prefs.SetString("VL", "the real profile");
        ASSERT_TRUE(prefs.Flush());
    }
    fs::permissions(Folder, fs::perms::all);
    fs::permissions(Path, fs::perms::none);
    std::string seen = InChild([&] {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return std::string("cannot drop root");
        if (access(Folder.c_str(), W_OK | X_OK) != 0) return std::string("unreachable");
        std::ostringstream out;
        SqlitePreferences prefs(Path);
        out << "VL=" << prefs.GetString("VL", "-") << " notices=" << Joined(prefs.TakeNotices());
        prefs.SetString("VL", "a fresh game over it");
        out << " flush=" << prefs.Flush() << " notices=" << Joined(prefs.TakeNotices());
        return out.str();
    });
    if (seen == "unreachable") GTEST_SKIP() << "the temporary folder cannot be reached by another user";
    // Nothing is saved in this run, and the player is told so, not that it is saved later.
    EXPECT_EQ(seen, "VL=- notices=%SavesUnreadable% flush=0 notices=%SavesUnreadable%");
    EXPECT_EQ(Aside(), std::vector<std::string>{});
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SqlitePreferences(Path).GetString("VL"), "the real profile");
}

// One bad page: the profile and the captcha count still read, whether their rows come before
// the bad page or after it, and go into the fresh file.
TEST_F(PreferencesFaultsTest, DamagedPageKeepsWhatStillReads) {
    for (bool profileFirst : {true, false}) {
        SCOPED_TRACE(profileFirst ? "profile first" : "profile last");
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        auto fill = [](SqlitePreferences& prefs) {
            for (int i = 0; i < 200; ++i) prefs.SetString("filler" + std::to_string(1000 + i), std::string(300, 'f'));
            ASSERT_TRUE(prefs.Flush());
        };
        {
            SqlitePreferences prefs(Path);
            if (!profileFirst) fill(prefs);
            prefs.SetString("VL", "the profile");
            prefs.SetInt(CaptchaKey, 1234);
            ASSERT_TRUE(prefs.Flush());
            if (profileFirst) fill(prefs);
        }
        const auto size = fs::file_size(Path);
        ASSERT_GE(size, 20u * 4096);
        {
            // Scribble over one page in the middle of the fillers.
            std::fstream file(Path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(size / 4096 / 2 * 4096));
            file << std::string(4096, '\xA5');
        }
        SqlitePreferences prefs(Path);
        EXPECT_TRUE(prefs.IsOpen());
        EXPECT_EQ(prefs.GetString("VL"), "the profile");
        EXPECT_EQ(prefs.GetInt(CaptchaKey), 1234);
        EXPECT_EQ(Joined(prefs.TakeNotices()), "%SavesDamaged%");
        EXPECT_EQ(Aside(), std::vector<std::string>{"prefs.sqlite3.corrupt"});
        SqlitePreferences reopened(Path);  // written into the fresh file at once
        EXPECT_EQ(reopened.GetString("VL"), "the profile");
        EXPECT_EQ(reopened.GetInt(CaptchaKey), 1234);
        EXPECT_EQ(Joined(reopened.TakeNotices()), "");
    }
}

// Five saves left in the WAL by a killed process, then the WAL is damaged in one way or another.
class DamagedJournalTest : public PreferencesFaultsTest {
protected:
    void LeaveSavesInTheJournal() {
        {
            SqlitePreferences prefs(Path);
            prefs.SetString("VL", "save 0");
            ASSERT_TRUE(prefs.Flush());
        }  // closed: checkpointed into the file, no WAL
        ASSERT_EQ(InChild([&] {
                      auto* prefs = new SqlitePreferences(Path);  // never closed: killed
                      for (int i = 1; i <= 5; ++i) {
                          prefs->SetString("VL", "save " + std::to_string(i));
                          if (!prefs->Flush()) return "flush failed";
                      }
                      return "";
                  }),
                  "");
        ASSERT_GT(fs::file_size(Path + "-wal"), 32u);
    }
};

TEST_F(DamagedJournalTest, SavesLostToADamagedJournalAreToldAndKeptAside) {
    struct Case {
        const char* Name;
        std::function<void(std::fstream&, uintmax_t size)> Damage;
        bool Lost;
        const char* Loaded;
    };
    const Case cases[] = {
        {"untouched", [](std::fstream&, uintmax_t) {}, false, "save 5"},
        {"second frame scribbled",
         [](std::fstream& f, uintmax_t) {
             f.seekp(32 + (24 + 4096) + 24 + 100);
             f << "scribble";
         },
         true, "save 0"},
        {"last frame scribbled (the write a crash cut short)",
         [](std::fstream& f, uintmax_t size) {
             f.seekp(static_cast<std::streamoff>(size - 100));
             f << "scribble";
         },
         false, "save 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        LeaveSavesInTheJournal();
        {
            std::fstream wal(Path + "-wal", std::ios::in | std::ios::out | std::ios::binary);
            c.Damage(wal, fs::file_size(Path + "-wal"));
        }
        EXPECT_EQ(SqlitePreferences::JournalLosesSaves(Path + "-wal"), c.Lost);
        SqlitePreferences prefs(Path);
        EXPECT_EQ(prefs.GetString("VL"), c.Loaded);
        EXPECT_EQ(Joined(prefs.TakeNotices()), c.Lost ? "%SavesJournalDamaged%" : "");
        const std::vector<std::string> kept = {"prefs.sqlite3.corrupt", "prefs.sqlite3.corrupt-wal"};
        EXPECT_EQ(Aside(), c.Lost ? kept : std::vector<std::string>{});
        if (c.Lost) {
            EXPECT_TRUE(SqlitePreferences::JournalLosesSaves(Path + ".corrupt-wal"));  // the copy is as it was
        }
    }
}

}  // namespace
}  // namespace velmora
