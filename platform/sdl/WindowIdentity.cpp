#include "platform/sdl/WindowIdentity.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/AssetsFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Picture.hpp"

namespace velmora::WindowIdentity {

void ChooseClass() {
    // SDL's own default is the executable's file name, which names no menu entry.
    setenv("SDL_VIDEO_X11_WMCLASS", ClassName, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", ClassName, 0);
}

std::filesystem::path IconFile(int size) { return AssetsFolder::Path() / "icons" / ("velmora-" + std::to_string(size) + ".png"); }

bool SetIcon(SDL_Window* window, const std::filesystem::path& png) {
    std::string error;
    std::optional<Picture> picture = Picture::ReadPngFile(png, &error);
    if (!picture) {
        DebugLog::Warning("The window keeps the system's icon: " + png.string() + ": " + error);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture->Rgba.data(), picture->Width, picture->Height, 32,
                                                              picture->Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        DebugLog::Warning(std::string("The window keeps the system's icon: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace velmora::WindowIdentity
