// The stored profile text as the preferences might hold it, damaged in any way: Decrypt and
// SetProfileData may refuse it only with FormatError, and whatever loads must save and load
// back to the same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/GameLog.hpp"
#include "game/state/Profile.hpp"
#include "platform/DebugLog.hpp"
#include "runtime/Errors.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        DebugLog::SetEcho(false);
        GameLog::SetLogFileForTest("/dev/null");
        return true;
    }();
    (void)quiet;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Profile::SetProfileData(Profile::Decrypt(text));
    } catch (const FormatError&) {
        return 0;
    }

    Profile::Entries loaded;
    for (const auto& [key, value] : Profile::ProfileData()) {
        loaded[key] = value.String();
        (void)Profile::Get(key);
    }
    Profile::Entries again = Profile::Decrypt(Profile::EncodeProfile());
    again.erase(Data::Время);
    loaded.erase(Data::Время);
    if (again != loaded) std::abort();  // a loaded profile must survive its own save
    return 0;
}
