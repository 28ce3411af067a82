#pragma once
// PNG files to and from SDL: a sprite file read into a texture, a drawn surface written out.
// Both go through Picture (libpng), the game's one PNG reader and writer.
#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Picture.hpp"

namespace velmora::SdlPicture {

// A PNG file's pixels laid out as SDL takes them: straight RGBA with transparency, the 32-bit
// opaque format (RGB888) without.
struct Pixels {
    Picture Image;
    Uint32 Format = SDL_PIXELFORMAT_RGBA32;
};

// Reads and decodes the file with no call into SDL, so any thread may; nothing, with the
// reason in `error`, for a file that cannot be read or is not a readable PNG.
std::optional<Pixels> ReadPng(const std::filesystem::path& file, std::string& error);

// The pixels as a texture of `renderer`, or nullptr with SDL's reason in `error`.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, Pixels& pixels, std::string& error);

// The PNG file as a texture of `renderer` (ReadPng, then MakeTexture), or nullptr with the reason in `error` (a file that
// cannot be read or is not a readable PNG). A file with transparency gives a texture with
// straight (not premultiplied) alpha; a file without gives an opaque one.
SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error);

// `surface`'s pixels written to `file` as an RGBA PNG; false with the reason in `error`.
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

}  // namespace velmora::SdlPicture
