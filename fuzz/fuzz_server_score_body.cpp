// A score report of any kind: refused, or a non-negative 64-bit score.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/Requests.hpp"

using namespace velmora::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = ParseScoreBody(std::string_view(reinterpret_cast<const char*>(data), size), 16);
    if (auto* score = std::get_if<int64_t>(&parsed); score && *score < 0) std::abort();
    if (auto* error = std::get_if<ApiError>(&parsed); error && error->status != 400) std::abort();
    return 0;
}
