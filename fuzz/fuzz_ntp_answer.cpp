// A time server's answer of any kind: refused with runtime_error, or a time inside the NTP
// era the game reads (1968 to 2104).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "fuzz/FuzzSupport.hpp"
#include "game/state/TimeHelper.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    DateTime time;
    try {
        time = TimeHelper::ReadNtpAnswer(std::span<const uint8_t>(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (time < DateTime(1968, 1, 20, 0, 0, 0) || time > DateTime(2104, 2, 27, 0, 0, 0)) std::abort();
    return 0;
}
