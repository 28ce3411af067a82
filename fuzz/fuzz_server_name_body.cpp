// A display-name body of any kind: refused, or a name that keeps to the rules (nothing a page
// could take for markup) and passes them again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/Requests.hpp"

using namespace velmora::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = ParseNameBody(std::string_view(reinterpret_cast<const char*>(data), size), 16);
    if (auto* name = std::get_if<std::string>(&parsed)) {
        if (name->find_first_of("<>&\"\\/\n\r\t") != std::string::npos || name->size() > 24 * 2) std::abort();
        if (CheckDisplayName(*name) != *name) std::abort();
    }
    return 0;
}
