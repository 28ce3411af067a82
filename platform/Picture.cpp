/*
 * Converts between PNG data and RGBA pixels with libpng's simplified API. Both readers begin by
 * parsing the header from memory or a file, then share FinishRead, which checks the size before
 * allocating pixels. Failures come back as nullopt with a reason, or as an empty vector from the
 * encoder.
 */
#include "platform/Picture.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

// `error` may be null, in which case the reason is dropped.
std::optional<Picture> Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

// The rest of a read whose header `image` has read (its memory freed either way).
std::optional<Picture> FinishRead(png_image& image, std::string* error) {
    // Checked before the buffer is sized: at 4096 a side, the pixels already take 4096 * 4096 * 4
    // = 67108864 bytes.
    if (image.width == 0 || image.height == 0 || image.width > Picture::MaxSide || image.height > Picture::MaxSide) {
        const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
        png_image_free(&image);
        return Fail(error, "a PNG image of " + size + " pixels is larger than " + std::to_string(Picture::MaxSide) + " a side");
    }
    Picture picture;
    // Must be read before the next line replaces the file's own format with the requested one.
    picture.Alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    // The macro uses the format set above, so a 2 x 3 picture gets 2 * 3 * 4 = 24 bytes.
    picture.Rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.Rgba.data(), 0, nullptr)) {
        // The message lives inside `image`, so it is copied out first.
        std::string reason = std::string("damaged PNG image (") + image.message + ")";
        png_image_free(&image);
        return Fail(error, std::move(reason));
    }
    return picture;
}

}  // namespace

std::optional<Picture> Picture::DecodePng(std::span<const uint8_t> png, std::string* error) {
    if (png.empty()) return Fail(error, "no bytes");
    png_image image;
    // libpng expects a zeroed structure with only the version set before a read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return Fail(error, std::string("not a PNG image (") + image.message + ")");
    return FinishRead(image, error);
}

std::optional<Picture> Picture::ReadPngFile(const std::filesystem::path& file, std::string* error) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return Fail(error, "cannot read the file");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::optional<Picture> picture = png_image_begin_read_from_stdio(&image, in)
                                         ? FinishRead(image, error)
                                         : Fail(error, std::string("not a PNG image (") + image.message + ")");
    // Closed only now because FinishRead still pulls pixel data from the stream.
    std::fclose(in);
    return picture;
}

std::vector<uint8_t> Picture::EncodePng() const {
    // The casts come before the multiplication, so the product is not computed in int.
    if (Width <= 0 || Height <= 0 || Rgba.size() != static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(Width);
    image.height = static_cast<png_uint_32>(Height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only computes the size needed; the second call writes the bytes
    // and updates `size` to the count written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, Rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, Rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace velmora
