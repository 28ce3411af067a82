// An achievement unlock of any kind: refused, or an id within the identifier rules.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/Requests.hpp"

using namespace velmora::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = ParseAchievementBody(std::string_view(reinterpret_cast<const char*>(data), size), 16);
    if (auto* id = std::get_if<std::string>(&parsed); id && !IsIdentifier(*id)) std::abort();
    return 0;
}
