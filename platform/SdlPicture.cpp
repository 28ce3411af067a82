#include "platform/SdlPicture.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/Picture.hpp"

namespace velmora::SdlPicture {

SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Picture> picture = Picture::DecodePng(bytes, &error);
    if (!picture) return nullptr;
    const int w = picture->Width, h = picture->Height;
    SDL_Surface* surface = nullptr;
    if (picture->Alpha) {
        surface = SDL_CreateRGBSurfaceWithFormatFrom(picture->Rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    } else {
        // Packed RGB with no alpha at all, so the renderer picks an opaque format of its own.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        if (surface && SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, picture->Rgba.data(), w * 4, SDL_PIXELFORMAT_RGB24,
                                         surface->pixels, surface->pitch) != 0) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (!texture) error = SDL_GetError();
    SDL_FreeSurface(surface);
    return texture;
}

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    Picture picture;
    picture.Width = rgba->w;
    picture.Height = rgba->h;
    picture.Rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    // Copied row by row because a surface's pitch may exceed its width times 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.Rgba.data() + y * row, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    SDL_FreeSurface(rgba);
    // Encoded before the file is opened, so a failed encode leaves an existing file untouched.
    const std::vector<uint8_t> png = picture.EncodePng();
    if (png.empty()) {
        error = "the picture does not encode as PNG";
        return false;
    }
    // Cleared so that an older error is not reported as this one's.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes, so the one test below catches open, write and flush failures.
    out.close();
    if (!out) {
        error = errno != 0 ? std::strerror(errno) : "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace velmora::SdlPicture
