// A slot write of any kind: refused, or bytes within the limit whose base64 text is the one
// canonical text of those bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/Requests.hpp"

using namespace velmora::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = ParseSlotWriteBody(std::string_view(reinterpret_cast<const char*>(data), size), 16, 4096);
    if (auto* write = std::get_if<SlotWrite>(&parsed)) {
        auto bytes = DecodeBase64(write->Data, 4096);
        if (!bytes || int64_t(bytes->size()) != write->Size || write->Size > 4096) std::abort();
        if (EncodeBase64(*bytes) != write->Data) std::abort();
        if (write->BaseVersion < 0 || write->PlayedSeconds < 0 || write->Description.size() > 200) std::abort();
    }
    return 0;
}
