#pragma once
// The game's sprites for an SDL renderer, by name. assets/sprites/sprites.json gives each name
// its file, its size in pixels and, for faces that stretch, a 9-slice border (left, top, right,
// bottom pixels that keep their size while the middle stretches) and optionally "fill":
// "vertical" for a sprite whose fill amount grows from the bottom (bars grow from the left).
// A sprite's pixels are UI units: a 96-pixel icon is 96 units wide at scale 1.
// Files load on first use; every failure is logged once and that sprite draws as nothing.
#include <SDL.h>

#include <array>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/SdlPicture.hpp"

namespace velmora {

struct Color;

class SpriteSheet {
public:
    enum class FillDirection { Horizontal, Vertical };
    struct Entry {
        std::string File;
        int Width = 0;
        int Height = 0;
        std::array<int, 4> Border{};  // left, top, right, bottom
        FillDirection Fill = FillDirection::Horizontal;
        SDL_Texture* Texture = nullptr;
        bool Failed = false;
        bool Opaque = false;  // loaded without an alpha channel: hides whatever lies under it
        bool Sliced() const { return Border[0] + Border[1] + Border[2] + Border[3] > 0; }
    };

    // Reads the index of `folder` (sprites.json); a missing or damaged index is logged and
    // leaves the sheet empty.
    SpriteSheet(SDL_Renderer* renderer, std::filesystem::path folder);
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    // The sprite with its texture loaded, or nullptr (logged once per name).
    const Entry* Find(std::string_view name);
    // Starts reading the files of these sprites, in this order, on a thread of their own, so
    // that their first Find only makes the texture (and waits for its own file if that is not
    // read yet): a window's host asks for the first screen's before its renderer exists. Names
    // not in the index and sprites already loaded are passed over.
    void DecodeAhead(const std::vector<std::string>& names);
    // The renderer the textures are made for, when the sheet was made before it: set before
    // the first Find.
    void SetRenderer(SDL_Renderer* renderer) { _renderer = renderer; }
    size_t Size() const { return _entries.size(); }

    // Draws the sprite into `dest` (pixels), tinted, 9-sliced with its border scaled by
    // `borderScale` (pixels per sprite pixel, per axis), showing only `fill` (0..1) of it.
    void Draw(const Entry& sprite, SDL_Rect dest, float borderScaleX, float borderScaleY, Color tint, float fill,
              bool flipX, bool flipY);

private:
    void DrawVisible(const Entry& sprite, SDL_Rect dest);
    void DrawSliced(const Entry& sprite, SDL_Rect dest, float borderScaleX, float borderScaleY);

    SDL_Renderer* _renderer;
    std::filesystem::path _folder;
    std::map<std::string, Entry, std::less<>> _entries;
    std::map<std::string, bool, std::less<>> _unknownLogged;
    struct Decoded {
        std::optional<SdlPicture::Pixels> Pixels;
        std::string Error;
    };
    std::map<std::string, std::future<Decoded>, std::less<>> _ahead;  // by sprite name, until found
    std::jthread _decoder;  // declared last: joined before the rest is destroyed
};

}  // namespace velmora
