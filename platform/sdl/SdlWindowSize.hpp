#pragma once
// The size a window really has on the display. SDL takes a full-screen request as granted the
// moment it is made: on X11 with no window manager, or one that refuses, SDL goes on reporting
// the display's size while the window keeps its own, and a screen laid out for SDL's size shows
// only a corner of itself. On X11 the X server's answer is read when asked (Query) and then
// followed from the window's configure events; elsewhere SDL's size is the answer.
#include <SDL.h>

namespace velmora {

class SdlWindowSize {
public:
    // Asks SDL for the window's X11 events (SDL_SYSWMEVENT) where it runs on X11.
    explicit SdlWindowSize(SDL_Window* window);
    SdlWindowSize(const SdlWindowSize&) = delete;
    SdlWindowSize& operator=(const SdlWindowSize&) = delete;

    // Reads the size now (a round trip to the X server); true when it changed.
    bool Query();
    // Follows a configure event of the window; true when the size changed.
    bool Handle(const SDL_Event& event);
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    bool Set(int width, int height);

    SDL_Window* _window;
    bool _x11 = false;
    unsigned long _id = 0;  // the X window
    void* _display = nullptr;
    int _width = 0, _height = 0;
};

}  // namespace velmora
