/*
 * Compares SystemClock with the C++ system clock and with fixed time zones, then swaps the global
 * clock for a fake and back. Real time passes between two readings, so the first two tests check
 * ranges, while the fake allows exact values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Clock.hpp"

namespace velmora {
namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ at once; the destructor repeats it after
        // restoring.
        tzset();
    }
    ~ScopedTimeZone() {
        if (_old) setenv("TZ", _old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(SystemClockTest, UtcNowIsTheSystemTimeInTicks) {
    const auto before = std::chrono::system_clock::now();
    const DateTime now = SystemClock().UtcNow();
    const auto after = std::chrono::system_clock::now();
    // A tick is 100 ns. All readings are rounded down alike, so equal ticks are allowed at both
    // ends.
    auto ticks = [](auto t) {
        return DateTime::UnixEpochTicks +
               std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count() / 100;
    };
    EXPECT_GE(now.Ticks(), ticks(before));
    EXPECT_LE(now.Ticks(), ticks(after));
}

TEST(SystemClockTest, LocalNowAddsTheZoneOffset) {
    // POSIX zone texts need no zone database: "VLM-3" is three hours east of UTC.
    const struct {
        const char* zone;
        int64_t offsetHours;
    } cases[] = {{"VLM-3", 3}, {"VLM+5", -5}, {"UTC0", 0}};
    const SystemClock clock;
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        // UTC is read first, so what remains after taking off the zone offset is the time between
        // the readings: not negative, and under a second. POSIX counts hours west, hence "VLM+5"
        // gives -5.
        const DateTime utc = clock.UtcNow();
        const DateTime local = clock.LocalNow();
        const int64_t offset = (local - utc).Ticks() - c.offsetHours * TimeSpan::TicksPerHour;
        EXPECT_GE(offset, 0) << c.zone;
        EXPECT_LT(offset, TimeSpan::TicksPerSecond) << c.zone;
    }
}

TEST(CurrentClockTest, ReplacedAndRestored) {
    FakeClock fake(DateTime(2026, 6, 1, 12, 0, 0), TimeSpan::FromSeconds(3600));
    SetCurrentClock(&fake);
    EXPECT_EQ(CurrentClock().UtcNow(), DateTime(2026, 6, 1, 12, 0, 0));
    EXPECT_EQ(CurrentClock().LocalNow(), DateTime(2026, 6, 1, 13, 0, 0));
    // The fake is a local variable, so the global pointer must let go of it before the test
    // returns.
    SetCurrentClock(nullptr);
    EXPECT_GT(CurrentClock().UtcNow(), DateTime(2024, 1, 1));
    EXPECT_NE(dynamic_cast<SystemClock*>(&CurrentClock()), nullptr);
}

}  // namespace
}  // namespace velmora
