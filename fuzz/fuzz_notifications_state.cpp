// The reminders' state file as the data folder might hold it, damaged in any way: reading it
// never fails, and every unit it yields is one of ours (the only names handed to systemctl).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.hpp"
#include "platform/notifications/DesktopNotifications.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& unit : DesktopNotifications::UnitsInState(text, "Notifications.json"))
        if (!DesktopNotifications::IsOurUnit(unit)) std::abort();
    return 0;
}
