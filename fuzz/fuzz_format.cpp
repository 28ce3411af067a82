// Localization texts used as composite formats: any text either formats or throws FormatError,
// and never crashes. ISO 8601 texts that parse read back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/DateTime.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Format.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Long inputs only repeat items; each may pad to a megabyte, so they are kept short.
    if (size > 512) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const FormatArgs args = {5, "Откат", 1.5, Decimal(1234567), FormatArg(), -42.0f};
    try {
        (void)Format(Culture::Invariant(), text, args);
    } catch (const FormatError&) {
    }
    if (const auto date = DateTime::ParseIso8601(text)) {
        if (DateTime::ParseIso8601(date->ToIso8601()) != date) std::abort();
    }
    return 0;
}
