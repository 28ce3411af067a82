#pragma once
// A fixture for the game-state tests: a fake clock, in-memory preferences, a log file of the
// test's own, an empty profile and a captured debug log, all restored afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/services/GameLog.hpp"
#include "game/state/Profile.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/storage/MemoryPreferences.hpp"
#include "runtime/Culture.hpp"
#include "tests/ProcessState.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::testing {

class StateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentClock(&Clock);
        SetCurrentPreferences(&Prefs);
        LogFolder.emplace("velmora-state");
        LogPath = (*LogFolder / "game-log.txt").string();
        GameLog::SetLogFileForTest(LogPath);
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
        Profile::SetProfileData({});
        Profile::SetLoadErrorHandler([this](const std::string& key) { Comments.push_back(key); });
    }

    bool DebugLogHas(std::string_view part) const {
        for (const auto& line : DebugLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    FakeClock Clock{DateTime(2024, 1, 1)};  // 63839664000 in the game's seconds
    MemoryPreferences Prefs;
    std::optional<UniqueTempFolder> LogFolder;
    std::string LogPath;
    std::vector<std::string> DebugLines;
    std::vector<std::string> Comments;

private:
    ProcessState _processState;  // last: it goes first, while what the state points at is still here
};

}  // namespace velmora::testing
