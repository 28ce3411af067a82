// The game log writes its messages whole up to the file's size limit, and a line quoting outside
// text stays bounded (a 100 MB damaged profile is quoted shortened).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/services/GameLog.hpp"
#include "game/state/B64R.hpp"
#include "game/state/Profile.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora::testing {
namespace {

class LogLineCapTest : public StateFixture {};

// A message goes into the file whole, however long, up to what the file holds before it starts
// afresh; past that it is cut at a whole character, saying how much was left out.
TEST_F(LogLineCapTest, AMessageIsWrittenWholeUpToTheFilesSizeLimit) {
    const auto lastLine = [&] {
        std::ifstream in(LogPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const size_t start = all.rfind("] ", all.size() - 1);
        return start == std::string::npos ? all : all.substr(start + 2);
    };
    const std::string long14k = std::string(4063, 'a') + "ж" + std::string(10000, 'b');
    GameLog::Write(long14k);
    EXPECT_EQ(lastLine(), long14k + "\n");
    std::filesystem::remove(LogPath);
    // 1048544 bytes are kept (the note takes the last 32): the two-byte letter across that cut goes.
    const std::string huge = std::string(1048543, 'a') + "ж" + std::string(100, 'b');
    GameLog::Write(huge);
    EXPECT_EQ(lastLine(), std::string(1048543, 'a') + "... (102 more bytes)\n");
    EXPECT_EQ(DebugLog::CapLine("short"), "short");
    EXPECT_EQ(DebugLog::CapLine(std::string(70000, 'c')).size(), DebugLog::MaxLineBytes - 32 + 21);  // "... (4496 more bytes)"
}

TEST_F(LogLineCapTest, AHugeDamagedProfileWritesNoHugeLine) {
    // Base64 that decodes to one long piece without "=": the reader logs the piece it skips.
    std::string huge = B64R::Encode(std::string(600000, 'x'));
    Prefs.SetString("VL", huge);
    Profile::Load();
    for (const auto& line : DebugLines) EXPECT_LE(line.size(), DebugLog::MaxLineBytes);
    EXPECT_LE(std::filesystem::file_size(LogPath), 8192u);
}

}  // namespace
}  // namespace velmora::testing
