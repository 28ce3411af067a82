// A sprite index (sprites.json) of any kind: read in full or refused whole, and never a
// negative border.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.hpp"
#include "platform/sdl/SpriteSheet.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::WriteFile(fuzz::Scratch() / "sprites.json", std::string_view(reinterpret_cast<const char*>(data), size));
    // No renderer: only the index is read (textures load when a sprite is first drawn).
    SpriteSheet sheet(nullptr, fuzz::Scratch());
    (void)sheet.Size();
    return 0;
}
