#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/services/GameLog.hpp"
#include "runtime/Errors.hpp"
#include "tests/TempFolder.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora {
namespace {

class GameLogTest : public testing::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        Clock.SetUtc(DateTime(2026, 12, 23, 14, 4, 3));
        Clock.SetOffset(TimeSpan::FromSeconds(3 * 3600));  // the line shows local time
    }
    void TearDown() override {
        GameLog::SetRussian(false);
        StateFixture::TearDown();
    }
    std::string FileText() const {
        std::ifstream in(LogPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void FillFile(size_t size) const {
        std::ofstream out(LogPath, std::ios::binary);
        out << std::string(size, 'x');
    }
};

TEST_F(GameLogTest, AppendsTimeStampedLinesInTheChosenLanguage) {
    GameLog::Write("first");
    GameLog::SetRussian(true);
    GameLog::Write("второй\nв две строки");
    EXPECT_EQ(FileText(), "[12/23/2026 5:04:03 PM] first\n[23.12.2026 17:04:03] второй\nв две строки\n");
    EXPECT_TRUE(DebugLogHas("first"));
}

TEST_F(GameLogTest, FileIsStartedAfreshOnlyPastOneMebibyte) {
    const std::string line = "[12/23/2026 5:04:03 PM] next\n";
    struct Case {
        size_t Size;
        size_t Expected;
    };
    const Case cases[] = {{1048576, 1048576 + line.size()}, {1048577, line.size()}};
    for (const auto& c : cases) {
        FillFile(c.Size);
        GameLog::Write("next");
        EXPECT_EQ(std::filesystem::file_size(LogPath), c.Expected) << c.Size;
        EXPECT_TRUE(FileText().ends_with(line));
    }
}

TEST_F(GameLogTest, ExceptionIsWrittenWithItsType) {
    GameLog::Write(FormatError("bad text"));
    EXPECT_NE(FileText().find("velmora::FormatError: bad text\n"), std::string::npos);
}

TEST_F(GameLogTest, UnwritableFileThrowsAfterTheDebugLine) {
    GameLog::SetLogFileForTest("/nonexistent-velmora-dir/Log.txt");
    EXPECT_THROW(GameLog::Write("lost"), std::system_error);
    EXPECT_TRUE(DebugLogHas("lost"));
}

// A link planted at the log's name (at a file of the player's elsewhere) is never appended to.
TEST_F(GameLogTest, ALinkAtTheLogsNameIsRefusedAfterTheDebugLine) {
    const testing::UniqueTempFolder outside("velmora-outside");
    const std::filesystem::path victim = outside / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "the player's own file\n";
    std::filesystem::create_symlink(victim, LogPath);
    EXPECT_THROW(GameLog::Write("not through a link"), std::system_error);
    EXPECT_TRUE(DebugLogHas("not through a link"));
    EXPECT_EQ(testing::ReadWhole(victim), "the player's own file\n");
}

// A pipe at the log's name neither holds the game (no one reads it) nor takes the line (someone
// does): the write is refused at once.
TEST_F(GameLogTest, APipeAtTheLogsNameIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(LogPath.c_str(), 0644), 0);
    EXPECT_THROW(GameLog::Write("no one reads"), std::system_error);
    const int reader = open(LogPath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_THROW(GameLog::Write("someone reads"), std::system_error);
    char buffer[64];
    EXPECT_LE(read(reader, buffer, sizeof buffer), 0) << "the line went into the pipe";
    close(reader);
}

}  // namespace
}  // namespace velmora
