#include "platform/Clock.hpp"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>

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
    // second (not every frame) and again at once when TZ is changed.
    struct Cached {
        bool valid = false;
        bool failed = false;
        time_t seconds = 0;
        bool hasZone = false;
        std::string zone;
        const char* names[2] = {nullptr, nullptr};  // what tzset() last read
        int64_t offset = 0;
    };
    thread_local Cached cached;
    const char* zone = std::getenv("TZ");
    if (!cached.valid || cached.seconds != seconds || cached.hasZone != (zone != nullptr) ||
        (zone != nullptr && cached.zone != zone) || cached.names[0] != tzname[0] || cached.names[1] != tzname[1]) {
        tm local{};
        cached.failed = localtime_r(&seconds, &local) == nullptr;
        cached.offset = cached.failed ? 0 : static_cast<int64_t>(timegm(&local) - seconds);
        cached.seconds = seconds;
        cached.hasZone = zone != nullptr;
        cached.zone = zone != nullptr ? zone : "";
        cached.names[0] = tzname[0];
        cached.names[1] = tzname[1];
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
