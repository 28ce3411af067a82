// A link-code redemption (and the bodies of registration and code creation, which take no
// fields) of any kind: refused, or a code of eight letters of the code alphabet.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/Requests.hpp"

using namespace velmora::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto parsed = ParseRedeemBody(body, 16);
    if (auto* code = std::get_if<std::string>(&parsed)) {
        if (code->size() != 8) std::abort();
        for (char c : *code)
            if (LinkCodeAlphabet.find(c) == std::string_view::npos) std::abort();
    }
    if (auto error = CheckEmptyBody(body, 16); error && error->status != 400) std::abort();
    return 0;
}
