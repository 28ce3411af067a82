// The promotion list as a server might send it, in any shape: ReadList may refuse it only as
// text that is not JSON; every entry it keeps holds strings only, and an icon file name it
// derives is always a plain name inside the data folder.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.hpp"
#include "game/services/AdShare.hpp"
#include "platform/JsonReader.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<AdShare::AdParams> entries;
    try {
        entries = AdShare::ReadList(text);
    } catch (const JsonError&) {
        return 0;
    }
    for (const AdShare::AdParams& entry : entries) {
        if (entry.Texture) std::abort();  // a list carries no pictures
        const auto name = AdShare::IconFileName(entry.Icon);
        if (!name) continue;
        if (name->empty() || *name == "." || *name == ".." || *name == AdShare::AdsFileName ||
            name->find_first_of("/\\") != std::string::npos)
            std::abort();
        for (char c : *name)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    return 0;
}
