// Cloud bytes of any kind: Load(bytes) either replaces the store with a whole good profile or
// refuses with FormatError and leaves the store exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/services/GameLog.hpp"
#include "game/state/Profile.hpp"
#include "platform/DebugLog.hpp"
#include "runtime/Errors.hpp"

using namespace velmora;

namespace {

Profile::Entries Snapshot() {
    Profile::Entries entries;
    for (const auto& [key, value] : Profile::ProfileData()) entries[key] = value.String();
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        DebugLog::SetEcho(false);
        GameLog::SetLogFileForTest("/dev/null");
        return true;
    }();
    (void)quiet;

    Profile::SetProfileData({{Data::Ремонт_дорог, "3"}, {Data::Деньги, "1234.50"}, {Data::StartTime, "63830000000"}});
    const Profile::Entries before = Snapshot();
    try {
        Profile::Load(std::span<const uint8_t>(data, size));
    } catch (const FormatError&) {
        if (Snapshot() != before) std::abort();  // a refused slot must not touch the local profile
        return 0;
    }
    // Accepted: every value reads back and Время was stamped.
    if (!Profile::ProfileData().contains(Data::Время)) std::abort();
    for (const auto& [key, value] : Profile::ProfileData()) (void)value.Decimal();
    return 0;
}
