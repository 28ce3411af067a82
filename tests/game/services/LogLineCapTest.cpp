// One log line stays bounded whatever outside text it quotes (a 100 MB damaged profile).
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

TEST_F(LogLineCapTest, ALongMessageIsCutAtAWholeCharacterAndSaysHowMuchWasLeftOut) {
    // 4063 ASCII bytes, then a two-byte letter across the cut, then 10000 more bytes.
    const std::string message = std::string(4063, 'a') + "ж" + std::string(10000, 'b');
    GameLog::Write(message);
    std::ifstream in(LogPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = std::string(4063, 'a') + "... (10002 more bytes)\n";
    EXPECT_TRUE(text.str().ends_with("] " + expected)) << text.str().size();
    ASSERT_FALSE(DebugLines.empty());
    EXPECT_TRUE(DebugLines.back() + "\n" == expected) << DebugLines.back().size();
    EXPECT_EQ(DebugLog::CapLine("short"), "short");
    EXPECT_EQ(DebugLog::CapLine(std::string(70000, 'c')).size(), DebugLog::MaxLineBytes - 32 + 21);  // "... (4496 more bytes)"
}

TEST_F(LogLineCapTest, AHugeDamagedProfileWritesNoHugeLine) {
    // Base64 that decodes to one long piece without "=": the reader logs the piece it skips.
    std::string huge = B64R::Encode(std::string(600000, 'x'));
    Prefs.SetString("VL", huge);
    Profile::Load();
    for (const auto& line : DebugLines) EXPECT_LE(line.size(), DebugLog::MaxLineBytes);
    EXPECT_LE(std::filesystem::file_size(LogPath), 2 * GameLog::MaxLineBytes);
}

}  // namespace
}  // namespace velmora::testing
