// A localization table file of any kind: it loads what it can, logs the rest, and every key
// it took gives a text in both languages.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.hpp"
#include "platform/LocalizationTable.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LocalizationTable table;
    table.LoadText(text, "fuzz.tsv");
    table.LoadText(text, "again.tsv");  // every key a second time: logged and skipped
    const size_t loaded = table.Size();
    // Every line's first field as a key: known or not, a text comes back.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view key = text.substr(start, std::min(text.find('\t', start), end) - start);
        for (std::string_view language : LocalizationTable::Languages) {
            std::string value = table.Get(key, language);
            if (!table.Contains(key) && value != key) std::abort();  // a missing key reads as itself
        }
        start = end + 1;
    }
    if (table.Size() != loaded) std::abort();
    return 0;
}
