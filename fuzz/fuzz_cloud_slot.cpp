// Arbitrary bytes as a slot file of the cloud folder: reading may only refuse them (logged) or
// give a copy within the size limit whose text, written again, reads back the same, lineage
// included.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.hpp"
#include "platform/services/CloudSlots.hpp"

using namespace velmora;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    constexpr size_t Limit = 4096;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto copy = CloudSlots::ParseCopy(text, Limit, "fuzz.slot");
    if (!copy) return 0;
    Require(copy->Bytes.size() <= Limit);
    Require(copy->PlayedSeconds >= 0);
    Require(copy->PlayedSeconds <= INT64_MAX / TimeSpan::TicksPerSecond);  // a time span holds it
    Require(CloudSlots::IsPlainName(copy->Name));
    auto again = CloudSlots::ParseCopy(CloudSlots::Encode(*copy), Limit, "fuzz.slot");
    Require(again && again->Bytes == copy->Bytes && again->Name == copy->Name && again->Machine == copy->Machine &&
            again->Description == copy->Description && again->PlayedSeconds == copy->PlayedSeconds &&
            again->Modified == copy->Modified && again->Version == copy->Version && again->Lineage == copy->Lineage &&
            again->BaseMachine == copy->BaseMachine && again->BaseVersion == copy->BaseVersion);
    // A copy's lineage holds the copy itself, so it never replaces itself or its own equal.
    Require(copy->Lineage.at(copy->Machine) == copy->Version);
    Require(!copy->Replaces(*copy) && !copy->Replaces(*again) && !again->Replaces(*copy));
    return 0;
}
