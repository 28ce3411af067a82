#include "platform/sdl/SdlPicture.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Picture.hpp"

namespace velmora::SdlPicture {

std::optional<Pixels> ReadPng(const std::filesystem::path& file, std::string& error) {
    std::optional<Picture> picture = Picture::ReadPngFile(file, &error);
    if (!picture) return std::nullopt;
    Pixels pixels{std::move(*picture)};
    if (!pixels.Image.Alpha) {
        // R, G, B, A bytes turned in place into the 32-bit opaque format SDL gives a picture
        // without transparency, so its alpha is never looked at.
        std::vector<uint8_t>& rgba = pixels.Image.Rgba;
        for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
        pixels.Format = SDL_PIXELFORMAT_RGB888;
    }
    return pixels;
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, Pixels& pixels, std::string& error) {
    const int w = pixels.Image.Width, h = pixels.Image.Height;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.Image.Rgba.data(), w, h, 32, w * 4, pixels.Format);
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (!texture) error = SDL_GetError();
    SDL_FreeSurface(surface);
    return texture;
}

SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
    std::optional<Pixels> pixels = ReadPng(file, error);
    return pixels ? MakeTexture(renderer, *pixels, error) : nullptr;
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
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.Rgba.data() + y * row, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    SDL_FreeSurface(rgba);
    const std::vector<uint8_t> png = picture.EncodePng();
    if (png.empty()) {
        error = "the picture does not encode as PNG";
        return false;
    }
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        error = errno != 0 ? std::strerror(errno) : "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace velmora::SdlPicture
