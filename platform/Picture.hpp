#pragma once
// A decoded picture: RGBA pixels, 8 bits a channel, rows top to bottom. PNG in and out through
// libpng; the bytes usually come from outside (downloads, cached files), so decoding refuses
// what is not a PNG and pictures too large to hold.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct Picture {
    // A picture wider or taller than this is refused: a small PNG may claim a huge size.
    static constexpr int MaxSide = 4096;

    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
    // Whether the file has transparency (an alpha channel or transparent colours); a file without
    // decodes with every alpha at 255 and may be drawn as opaque. Not written by EncodePng.
    bool Alpha = true;

    // The picture in `png`, or nothing (with the reason in `error`) when the bytes are not a
    // readable PNG or its sides pass MaxSide.
    static std::optional<Picture> DecodePng(std::span<const uint8_t> png, std::string* error = nullptr);
    // The same for a PNG file, read as it decodes (no copy of the whole file is held); a file
    // that cannot be opened gives "cannot read the file".
    static std::optional<Picture> ReadPngFile(const std::filesystem::path& file, std::string* error = nullptr);
    // The picture as PNG bytes; empty when it cannot be encoded (no pixels, sizes that do not
    // match the buffer).
    std::vector<uint8_t> EncodePng() const;
};

}  // namespace velmora
