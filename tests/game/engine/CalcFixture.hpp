#pragma once
// A fixture for the earning calculations that read only the profile and the clock: a fake
// clock (UTC noon unless moved, local time UTC plus an offset), an empty profile, an empty
// income cache; all restored afterwards.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/Clock.hpp"
#include "tests/ProcessState.hpp"

namespace velmora::testing {

class CalcFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentClock(&Clock);
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
    }

    // The profile holds exactly these entries, and the income cache follows it.
    void Given(const std::vector<std::pair<Data, Decimal>>& entries) {
        Profile::SetProfileData({});
        for (const auto& [key, value] : entries) Profile::Set(key, value);
        Engine::UpdateCachedIncomes();
    }
    static int64_t Now() { return TimeHelper::TimeSecondsUtc(); }
    static Decimal D(const char* text) { return Decimal::Parse(text); }

    FakeClock Clock{DateTime(2026, 6, 1, 12, 0, 0)};

private:
    ProcessState _processState;  // last: it goes first, while what the state points at is still here
};

}  // namespace velmora::testing
