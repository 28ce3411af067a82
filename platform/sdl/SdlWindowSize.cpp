#include "platform/sdl/SdlWindowSize.hpp"

#include <SDL_syswm.h>

namespace velmora {

SdlWindowSize::SdlWindowSize(SDL_Window* window) : _window(window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        _x11 = true;
        _display = info.info.x11.display;
        _id = info.info.x11.window;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
#endif
    Query();
}

bool SdlWindowSize::Set(int width, int height) {
    if (width <= 0 || height <= 0 || (width == _width && height == _height)) return false;
    _width = width;
    _height = height;
    return true;
}

bool SdlWindowSize::Query() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (_x11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(static_cast<Display*>(_display), _id, &attributes) != 0)
            return Set(attributes.width, attributes.height);
    }
#endif
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    return Set(width, height);
}

bool SdlWindowSize::Handle(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (_x11 && event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event.syswm.msg->msg.x11.event;
        if (x.type == ConfigureNotify && x.xconfigure.window == _id) return Set(x.xconfigure.width, x.xconfigure.height);
        return false;
    }
    if (_x11) return false;
#endif
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return Query();
    return false;
}

}  // namespace velmora
