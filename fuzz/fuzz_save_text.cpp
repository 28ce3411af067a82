// An exported save text of any kind, as an import decodes it (Load of bytes, all or nothing):
// refused with FormatError, or a profile whose own text decodes to the same profile again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzSupport.hpp"
#include "game/state/Profile.hpp"
#include "runtime/Errors.hpp"

using namespace velmora;

namespace {

Profile::Entries Snapshot() {
    Profile::Entries entries;
    for (const auto& [key, value] : Profile::ProfileData())
        if (key != Data::Время) entries[key] = value.String();
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    Profile::SetProfileData({});
    try {
        Profile::Load(std::span<const uint8_t>(data, size));
    } catch (const FormatError&) {
        return 0;
    }
    const Profile::Entries loaded = Snapshot();
    const std::string exported = Profile::EncodeProfile();
    Profile::SetProfileData({});
    try {
        Profile::Load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(exported.data()), exported.size()));
    } catch (const FormatError&) {
        std::abort();  // the game's own export must import
    }
    if (Snapshot() != loaded) std::abort();
    return 0;
}
