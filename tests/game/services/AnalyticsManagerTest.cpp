#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/services/AnalyticsManager.hpp"
#include "platform/services/AnalyticsSink.hpp"
#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"
#include "tests/ProcessState.hpp"
#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A data folder of the test's own and a fixed clock; both sinks are read back line by line.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        DataFolder::SetOverride(_root.string());
        SetCurrentClock(&_clock);
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
    }
    void TearDown() override { fs::remove_all(_root); }
    static std::vector<std::string> Lines(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Both services got exactly these lines, in this order.
    void ExpectBothSinks(const std::vector<std::string>& expected) const {
        for (const char* file : {"EngineAnalytics.jsonl", "Metrica.jsonl"}) EXPECT_EQ(Lines(_root / file), expected) << file;
    }

    fs::path _root;
    FakeClock _clock{DateTime(2026, 12, 23, 14, 4, 3)};
    std::vector<std::string> DebugLines;
    velmora::testing::ProcessState _processState;  // last: it goes first, while the clock and lines are here
};

TEST_F(AnalyticsTest, EveryFormReachesBothServicesWithExactlyItsParameters) {
    struct Case {
        std::function<void()> Send;
        std::string Line;
    };
    const std::string at = R"(,"time":"2026-12-23T14:04:03Z"})";
    const std::vector<Case> cases = {
        {[] { AnalyticsManager::Event("Opened"); }, R"({"name":"Opened","parameters":{})" + at},
        {[] { AnalyticsManager::Event("Page", "Index", "7"); }, R"({"name":"Page","parameters":{"Index":"7"})" + at},
        {[] { AnalyticsManager::Event("Buy", "Item", "Mask", "Price", "1.5kk"); },
         R"({"name":"Buy","parameters":{"Item":"Mask","Price":"1.5kk"})" + at},
        {[] { AnalyticsManager::Event("Ready", AnalyticsParameters{{"Zeta", "1"}, {"Alpha", "2"}, {"Mid", ""}}); },
         R"({"name":"Ready","parameters":{"Zeta":"1","Alpha":"2","Mid":""})" + at},
        {[] { AnalyticsManager::AdCompleted("YandexAdapter", "?"); },
         R"({"name":"AdCompleted","parameters":{"Provider":"YandexAdapter","Placement":"?"})" + at},
        {[] { AnalyticsManager::AdStarted("UnityAdapter"); }, R"({"name":"AdStarted","parameters":{"Provider":"UnityAdapter"})" + at},
        {[] { AnalyticsManager::OpenURL("https://example.com/a?b=\"c\""); },
         R"({"name":"OpenURL","parameters":{"URL":"https://example.com/a?b=\"c\""})" + at},
        {[] { AnalyticsManager::Event("Взятка", "Сумма", "строка\nвторая"); },
         R"({"name":"Взятка","parameters":{"Сумма":"строка\nвторая"})" + at},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        c.Send();
        expected.push_back(c.Line);
        ExpectBothSinks(expected);
    }
    for (const auto& line : expected) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST_F(AnalyticsTest, ParameterNamedTwiceIsRefusedAndNothingIsSent) {
    EXPECT_THROW(AnalyticsManager::Event("Twice", "A", "1", "A", "2"), std::invalid_argument);
    ExpectBothSinks({});
}

TEST_F(AnalyticsTest, FileIsStartedAfreshOnlyPastOneMebibyte) {
    const std::string line = R"({"name":"Next","parameters":{},"time":"2026-12-23T14:04:03Z"})"
                             "\n";
    struct Case {
        size_t Size;
        size_t Expected;
    };
    for (const Case c : {Case{1048576, 1048576 + line.size()}, Case{1048577, line.size()}}) {
        for (const char* file : {"EngineAnalytics.jsonl", "Metrica.jsonl"}) {
            std::ofstream out(_root / file, std::ios::binary | std::ios::trunc);
            out << std::string(c.Size, 'x');
        }
        AnalyticsManager::Event("Next");
        for (const char* file : {"EngineAnalytics.jsonl", "Metrica.jsonl"})
            EXPECT_EQ(fs::file_size(_root / file), c.Expected) << file << " " << c.Size;
    }
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedAndTheGameGoesOn) {
    fs::create_directory(_root / "Metrica.jsonl");  // a folder where the file should be
    EXPECT_NO_THROW(AnalyticsManager::AdStarted("A"));
    EXPECT_EQ(Lines(_root / "EngineAnalytics.jsonl").size(), 1u);
    ASSERT_EQ(DebugLines.size(), 1u);
    EXPECT_NE(DebugLines[0].find("Analytics event \"AdStarted\" not kept in"), std::string::npos) << DebugLines[0];
}

// A link planted at a file's name (at a file of the player's elsewhere) is never appended to:
// the event is told not kept there, the other file gets it.
TEST_F(AnalyticsTest, ALinkAtAFilesNameIsRefusedAndLogged) {
    const velmora::testing::UniqueTempFolder outside("velmora-outside");
    const fs::path victim = outside / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "the player's own file\n";
    fs::create_symlink(victim, _root / "Metrica.jsonl");
    EXPECT_NO_THROW(AnalyticsManager::AdStarted("A"));
    EXPECT_EQ(velmora::testing::ReadWhole(victim), "the player's own file\n");
    EXPECT_EQ(Lines(_root / "EngineAnalytics.jsonl").size(), 1u);
    ASSERT_EQ(DebugLines.size(), 1u);
    EXPECT_NE(DebugLines[0].find("Analytics event \"AdStarted\" not kept in"), std::string::npos) << DebugLines[0];
}

}  // namespace
}  // namespace velmora
