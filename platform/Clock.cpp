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
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return utc;
    const time_t asUtc = timegm(&local);
    return utc + TimeSpan::FromSeconds(static_cast<int64_t>(asUtc - seconds));
}

IClock& CurrentClock() {
    static SystemClock systemClock;
    IClock* clock = currentClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : systemClock;
}

void SetCurrentClock(IClock* clock) { currentClock.store(clock, std::memory_order_release); }

}  // namespace velmora
