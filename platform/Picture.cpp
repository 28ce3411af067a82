#include "platform/Picture.hpp"

#include <png.h>

#include <cstring>

namespace velmora {

std::optional<Picture> Picture::DecodePng(std::span<const uint8_t> png, std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<Picture> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (png.empty()) return fail("no bytes");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return fail(std::string("not a PNG image (") + image.message + ")");
    if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
        const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
        png_image_free(&image);
        return fail("a PNG image of " + size + " pixels is larger than " + std::to_string(MaxSide) + " a side");
    }
    Picture picture;
    picture.Alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    picture.Rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.Rgba.data(), 0, nullptr)) {
        std::string reason = std::string("damaged PNG image (") + image.message + ")";
        png_image_free(&image);
        return fail(std::move(reason));
    }
    return picture;
}

std::vector<uint8_t> Picture::EncodePng() const {
    if (Width <= 0 || Height <= 0 || Rgba.size() != static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(Width);
    image.height = static_cast<png_uint_32>(Height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, Rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, Rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace velmora
