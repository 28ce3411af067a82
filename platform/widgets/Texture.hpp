#pragma once
// A widget showing a picture: from an image file under assets/ (Image, read at Awake) or from
// PNG bytes given at run time (downloaded icons). Pixels are kept as RGBA, 8 bits a channel.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/widgets/Widget.hpp"

namespace velmora {

struct Picture;

class Texture : public Widget {
public:
    std::string Image;  // a path under assets/ ("icons/more.png"); empty: none

    // Replaces the pixels with the decoded PNG; false (logged, pixels unchanged) when the
    // bytes are not a readable PNG or the image is more than Picture::MaxSide pixels wide or high.
    bool LoadImage(std::span<const uint8_t> png);
    // Replaces the pixels with a copy of the picture's.
    void SetPicture(const Picture& picture);
    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    void Awake() override;
    static void Describe(FieldTable<Texture>& f);

private:
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace velmora
