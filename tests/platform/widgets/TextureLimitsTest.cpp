// A PNG whose header asks for a huge picture is refused before any memory is taken for it.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <vector>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Texture.hpp"

namespace velmora {
namespace {

// A valid 1x1 PNG whose header then claims `width` x `height` (its checksum made right).
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    const uint8_t pixel[4] = {1, 2, 3, 255};
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixel, 0, nullptr);
    std::vector<uint8_t> png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixel, 0, nullptr));
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put(16, width);  // IHDR: length 8, type 12, width 16, height 20, CRC over type and data at 29
    put(20, height);
    put(29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

TEST(TextureLimits, HugePictureIsRefusedAndThePixelsStay) {
    DebugLog::SetEcho(false);
    Scene scene;
    Texture& t = scene.CreateObject("Icon").AddComponent<Texture>();
    ASSERT_TRUE(t.LoadImage(PngClaiming(1, 1)));
    const auto pixels = t.Pixels();
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{1000000, 1000000}, {4097, 1}, {1, 4097}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_FALSE(t.LoadImage(PngClaiming(w, h)));
        EXPECT_EQ(t.PixelWidth(), 1);
        EXPECT_EQ(t.Pixels(), pixels);
    }
    DebugLog::SetEcho(true);
}

}  // namespace
}  // namespace velmora
