#pragma once
// A fixture for the money and catalogue tests: a localization table of the test's own, a
// captured debug log, an empty profile; the process-wide state restored afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/Profile.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "runtime/Culture.hpp"
#include "tests/ProcessState.hpp"

namespace velmora::testing {

// A table that answers a missing key with the key itself, as the game's table does.
class MapLocalization : public ILocalization {
public:
    std::map<std::string, std::string, std::less<>> Texts;

    std::string Get(std::string_view key) const override {
        auto it = Texts.find(key);
        return it == Texts.end() ? std::string(key) : it->second;
    }
    std::string Language() const override { return "Russian"; }
    void SetLanguage(std::string_view) override {}
};

class EconomyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
        SetCurrentLocalization(&Table);
        Profile::SetProfileData({});
    }

    static Culture MakeCulture(std::string decimalSeparator, std::string groupSeparator) {
        Culture culture;
        culture.Name = "test";
        culture.DecimalSeparator = std::move(decimalSeparator);
        culture.GroupSeparator = std::move(groupSeparator);
        return culture;
    }

    MapLocalization Table;
    std::vector<std::string> DebugLines;

private:
    ProcessState _processState;  // last: it goes first, while what the state points at is still here
};

}  // namespace velmora::testing
