#include "platform/widgets/Texture.hpp"

#include <fstream>
#include <iterator>

#include "platform/AssetsFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/Picture.hpp"

namespace velmora {

bool Texture::LoadImage(std::span<const uint8_t> png) {
    std::string error;
    std::optional<Picture> picture = Picture::DecodePng(png, &error);
    if (!picture) {
        DebugLog::Warning("Texture on \"" + Object().Name() + "\": " + error);
        return false;
    }
    SetPicture(*picture);
    return true;
}

void Texture::SetPicture(const Picture& picture) {
    _pixelWidth = picture.Width;
    _pixelHeight = picture.Height;
    // A new buffer, never the old one reused: the renderer uploads again when the address changes.
    std::vector<uint8_t> pixels = picture.Rgba;
    _pixels = std::move(pixels);
    ++DrawnChanges::Count;
}

void Texture::Awake() {
    if (Image.empty()) return;
    std::ifstream in(AssetsFolder::Path() / Image, std::ios::binary);
    if (!in) {
        DebugLog::Warning("Texture on \"" + Object().Name() + "\": cannot read " + Image);
        return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadImage(bytes);
}

void Texture::Describe(FieldTable<Texture>& f) { f.Field("Image", &Texture::Image); }

}  // namespace velmora
