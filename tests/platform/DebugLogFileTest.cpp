// The debug log's warnings and errors in its own file: info lines stay out, a long line is cut,
// a file past its size starts afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/DebugLog.hpp"
#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class DebugLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-debuglog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        File = (Folder / DebugLog::FileName).string();
        DebugLog::SetEcho(false);
        DebugLog::SetFile(File);
    }
    void TearDown() override {
        DebugLog::SetFile("");
        DebugLog::SetEcho(true);
        fs::remove_all(Folder);
    }
    // The lines without their time stamps ("[YYYY-MM-DD HH:MM:SS] ", 22 characters).
    std::vector<std::string> Lines() const {
        std::ifstream in(File);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.substr(0, 1), "[");
            EXPECT_EQ(line.substr(20, 2), "] ");
            lines.push_back(line.substr(22));
        }
        return lines;
    }
    fs::path Folder;
    std::string File;
};

TEST_F(DebugLogFileTest, WarningsAndErrorsGoToTheFileCutToOneLineEach) {
    DebugLog::Log("only on the console");
    DebugLog::Warning("a warning");
    DebugLog::Error(std::string(4095, 'x') + "ж" + std::string(9903, 'y'));  // "ж" crosses byte 4096
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Warning: a warning");
    EXPECT_EQ(lines[1], "Error: " + std::string(4095, 'x') + " [9905 more bytes]");
}

TEST_F(DebugLogFileTest, FilePastItsSizeStartsAfresh) {
    { std::ofstream(File) << std::string(DebugLog::MaxFileSize + 1, 'o'); }
    DebugLog::Warning("fresh");
    EXPECT_EQ(Lines(), std::vector<std::string>{"Warning: fresh"});
}

// A link planted at the file's name (at a file of the player's elsewhere) is never appended to.
TEST_F(DebugLogFileTest, ALinkAtTheFilesNameIsNeverWrittenThrough) {
    const testing::UniqueTempFolder outside("velmora-outside");
    const fs::path victim = outside / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "the player's own file\n";
    fs::create_symlink(victim, File);
    DebugLog::Warning("not through a link");
    EXPECT_EQ(testing::ReadWhole(victim), "the player's own file\n");
}

}  // namespace
}  // namespace velmora
