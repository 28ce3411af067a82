// PNG bytes of any kind (a downloaded icon): refused with the pixels untouched, or RGBA
// pixels of exactly width x height.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <zlib.h>

#include "fuzz/FuzzSupport.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Texture.hpp"

using namespace velmora;

namespace {

// The chunks' checksums made right, so that the mutations reach past them into the decoder.
std::vector<uint8_t> WithChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> png(data, data + size);
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) | (uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (length > png.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    Scene scene;
    Texture& texture = scene.CreateObject("Icon", nullptr).AddComponent<Texture>();
    const std::vector<uint8_t> png = WithChecksums(data, size);
    if (!texture.LoadImage(png)) {
        if (!texture.Pixels().empty() || texture.PixelWidth() != 0) std::abort();
        return 0;
    }
    const size_t expected = static_cast<size_t>(texture.PixelWidth()) * static_cast<size_t>(texture.PixelHeight()) * 4;
    if (texture.PixelWidth() <= 0 || texture.PixelHeight() <= 0 || texture.Pixels().size() != expected) std::abort();
    return 0;
}
