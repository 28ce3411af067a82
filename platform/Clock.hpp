#pragma once
// Device clocks. Everything that needs the date or time reads it through IClock, so tests and
// the scripted host can set it. (Game time, which stops while paused, belongs to the frame loop.)
#include "runtime/DateTime.hpp"

namespace velmora {

class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTime UtcNow() const = 0;
    virtual DateTime LocalNow() const = 0;
};

// The operating system's clocks.
class SystemClock final : public IClock {
public:
    DateTime UtcNow() const override;
    DateTime LocalNow() const override;
};

// A clock that moves only when told to; local time is UTC plus a fixed offset.
class FakeClock final : public IClock {
public:
    explicit FakeClock(DateTime utc = DateTime(2026, 6, 1, 12, 0, 0), TimeSpan utcOffset = {})
        : _utc(utc), _offset(utcOffset) {}
    DateTime UtcNow() const override { return _utc; }
    DateTime LocalNow() const override { return _utc + _offset; }
    void SetUtc(DateTime utc) { _utc = utc; }
    void SetOffset(TimeSpan offset) { _offset = offset; }
    void Advance(TimeSpan span) { _utc = _utc + span; }

private:
    DateTime _utc;
    TimeSpan _offset;
};

// The process-wide clock; a SystemClock unless replaced. The pointer is not owned.
IClock& CurrentClock();
void SetCurrentClock(IClock* clock);  // nullptr restores the system clock

}  // namespace velmora
