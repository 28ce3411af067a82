#include "platform/sdl/SdlVideoStart.hpp"

#include <cstdlib>
#include <filesystem>

namespace velmora {

SdlVideoStart::Variable::Variable(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _saved = old;
    setenv(name, value, 1);
}

void SdlVideoStart::Variable::Restore() {
    if (_saved) setenv(_name, _saved->c_str(), 1);
    else unsetenv(_name);
}

bool SdlVideoStart::SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime != nullptr && *runtime != '\0' && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

SdlVideoStart::SdlVideoStart() {
    _compose.emplace("XCOMPOSEFILE", "/dev/null");
    if (!SessionBusKnown()) _bus.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    _thread = SDL_CreateThread(
        [](void* data) {
            auto* self = static_cast<SdlVideoStart*>(data);
            self->_started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
            if (!self->_started) self->_error = SDL_GetError();  // SDL's error text is the failing thread's own
            return 0;
        },
        "video start", this);
    if (!_thread) {  // no thread to be had: the start runs here
        _started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!_started) _error = SDL_GetError();
        Finish();
    }
}

SdlVideoStart::~SdlVideoStart() { Finish(); }

void SdlVideoStart::Finish() {
    if (_thread) SDL_WaitThread(_thread, nullptr);
    _thread = nullptr;
    if (_bus) _bus->Restore();
    if (_compose) _compose->Restore();
    _bus.reset();
    _compose.reset();
}

bool SdlVideoStart::Wait(std::string& error) {
    Finish();
    if (!_started) error = _error;
    return _started;
}

}  // namespace velmora
