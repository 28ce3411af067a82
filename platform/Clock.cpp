#include "platform/Clock.hpp"

#include <atomic>
#include <ctime>

namespace velmora {

namespace {

std::atomic<IClock*> currentClock{nullptr};

}  // namespace

DateTime SystemClock::UtcNow() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return DateTime(DateTime::UnixEpochTicks + static_cast<int64_t>(now.tv_sec) * TimeSpan::TicksPerSecond +
                    now.tv_nsec / 100);
}

DateTime SystemClock::LocalNow() const {
    const DateTime utc = UtcNow();
    // The zone's offset at this very moment (summer time included): the local calendar fields
    // read back as if they were UTC, minus the UTC seconds.
    const time_t seconds = static_cast<time_t>((utc.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond);
    // The offset depends only on the whole second and the zone, so it is worked out once a
    // second (not every frame) and again at once when tzset() read another zone: localtime_r
    // reads TZ only through tzset (after the first time), and tzset leaves its reading in
    // tzname, timezone and daylight, which cost no walk of the environment as getenv would.
    struct Cached {
        bool valid = false;
        bool failed = false;
        time_t seconds = 0;
        const char* names[2] = {nullptr, nullptr};  // what tzset() last read
        long zoneOffset = 0;
        int daylight = 0;
        int64_t offset = 0;
    };
    thread_local Cached cached;
    if (!cached.valid || cached.seconds != seconds || cached.names[0] != tzname[0] || cached.names[1] != tzname[1] ||
        cached.zoneOffset != timezone || cached.daylight != daylight) {
        tm local{};
        cached.failed = localtime_r(&seconds, &local) == nullptr;
        cached.offset = cached.failed ? 0 : static_cast<int64_t>(timegm(&local) - seconds);
        cached.seconds = seconds;
        cached.names[0] = tzname[0];
        cached.names[1] = tzname[1];
        cached.zoneOffset = timezone;
        cached.daylight = daylight;
        cached.valid = true;
    }
    if (cached.failed) return utc;
    return utc + TimeSpan::FromSeconds(cached.offset);
}

IClock& CurrentClock() {
    static SystemClock systemClock;
    IClock* clock = currentClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : systemClock;
}

void SetCurrentClock(IClock* clock) { currentClock.store(clock, std::memory_order_release); }

}  // namespace velmora
