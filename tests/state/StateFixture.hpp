#pragma once
// A fixture for the game-state tests: a fake clock, in-memory preferences, a log file of the
// test's own, an empty profile and a captured debug log, all restored afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/services/GameLog.hpp"
#include "game/state/Profile.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/MemoryPreferences.hpp"
#include "runtime/Culture.hpp"

namespace velmora::testing {

class StateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentClock(&Clock);
        SetCurrentPreferences(&Prefs);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("velmora_state_") + info->test_suite_name() + "_" + info->name() + ".txt";
        for (char& c : name) if (c == '/') c = '_';  // parameterised names hold "/"
        LogPath = (std::filesystem::path(::testing::TempDir()) / name).string();
        std::filesystem::remove(LogPath);
        GameLog::SetLogFileForTest(LogPath);
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
        Profile::SetProfileData({});
        Profile::SetLoadErrorHandler([this](const std::string& key) { Comments.push_back(key); });
    }

    void TearDown() override {
        Profile::SetLoadErrorHandler(nullptr);
        Profile::SetProfileData({});
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        GameLog::SetLogFileForTest("");
        std::filesystem::remove(LogPath);
        SetCurrentPreferences(nullptr);
        SetCurrentClock(nullptr);
        Culture::SetCurrent(Culture::Invariant());
    }

    bool DebugLogHas(std::string_view part) const {
        for (const auto& line : DebugLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    FakeClock Clock{DateTime(2024, 1, 1)};  // 63839664000 in the game's seconds
    MemoryPreferences Prefs;
    std::string LogPath;
    std::vector<std::string> DebugLines;
    std::vector<std::string> Comments;
};

}  // namespace velmora::testing
