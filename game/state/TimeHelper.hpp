#pragma once
// The game's clock: timestamps are whole seconds since 0001-01-01 00:00:00 UTC (not Unix time),
// read from CurrentClock(); NetworkTimeUtc asks a network time server for the true time.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/DateTime.hpp"

namespace velmora {

class TimeHelper {
public:
    // ToSeconds of CurrentClock().UtcNow().
    static int64_t TimeSecondsUtc();
    // The date-time's ticks divided by 10000000, the remainder dropped; the zone is not touched.
    static int64_t ToSeconds(DateTime time);

    // The UTC time of the first time server that answers (an NTP query over UDP), or the
    // device's UTC time when none does. Blocks until it has a result.
    static DateTime NetworkTimeUtc();

    // The servers, tried in order; each "host" or "host:port" (port 123 when not given).
    static void SetTimeServers(std::vector<std::string> servers);
    static const std::vector<std::string>& TimeServers();
    // Send and receive timeout of one query, in milliseconds (8000 unless changed).
    static void SetTimeoutMilliseconds(int milliseconds);

    // The date-time of an NTP transmit timestamp (seconds since 1900 and a 2^-32 fraction).
    static DateTime FromNtpTimestamp(uint32_t seconds, uint32_t fraction);
    // The transmit time of a server's answer (48 bytes or more); std::runtime_error for an
    // answer too short or without a time.
    static DateTime ReadNtpAnswer(std::span<const uint8_t> answer);
};

}  // namespace velmora
