#pragma once
// PNG files to and from SDL: a sprite file read into a texture, a drawn surface written out.
// Both go through Picture (libpng), the game's one PNG reader and writer.
#include <SDL.h>

#include <filesystem>
#include <string>

namespace velmora::SdlPicture {

// The PNG file as a texture of `renderer`, or nullptr with the reason in `error` (a file that
// cannot be read or is not a readable PNG). A file with transparency gives a texture with
// straight (not premultiplied) alpha; a file without gives an opaque one.
SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error);

// `surface`'s pixels written to `file` as an RGBA PNG; false with the reason in `error`.
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

}  // namespace velmora::SdlPicture
