#include "platform/Texture.hpp"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/DebugLog.hpp"
#include "platform/FieldTable.hpp"

namespace velmora {

bool Texture::LoadImage(std::span<const uint8_t> png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        DebugLog::Warning("Texture on \"" + Object().Name() + "\": not a PNG image (" + image.message + ")");
        return false;
    }
    // The header alone can ask for terabytes; no picture of the game is anywhere near this.
    if (image.width > MaxSide || image.height > MaxSide) {
        DebugLog::Warning("Texture on \"" + Object().Name() + "\": PNG image of " + std::to_string(image.width) + "x" +
                          std::to_string(image.height) + " pixels, more than " + std::to_string(MaxSide) + " a side");
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        DebugLog::Warning("Texture on \"" + Object().Name() + "\": damaged PNG image (" + image.message + ")");
        png_image_free(&image);
        return false;
    }
    _pixelWidth = static_cast<int>(image.width);
    _pixelHeight = static_cast<int>(image.height);
    _pixels = std::move(pixels);
    return true;
}

void Texture::Awake() {
    if (Image.empty()) return;
    std::ifstream in(std::string(VELMORA_ASSETS_DIR) + "/" + Image, std::ios::binary);
    if (!in) {
        DebugLog::Warning("Texture on \"" + Object().Name() + "\": cannot read " + Image);
        return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadImage(bytes);
}

void Texture::Describe(FieldTable<Texture>& f) { f.Field("Image", &Texture::Image); }

}  // namespace velmora
