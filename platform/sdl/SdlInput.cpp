#include "platform/sdl/SdlInput.hpp"

#include "platform/scene/Scene.hpp"

namespace velmora {

namespace {
// Shift and Ctrl held now (a click reads them as it arrives).
unsigned HeldModifiers() {
    const SDL_Keymod mods = SDL_GetModState();
    return ((mods & KMOD_SHIFT) != 0 ? ShiftModifier : NoModifier) | ((mods & KMOD_CTRL) != 0 ? CtrlModifier : NoModifier);
}
}  // namespace

void SdlInput::Handle(const SDL_Event& event) {
    Input& input = _scene.GetInput();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
            const Vector3 at{static_cast<float>(b.x) * _pixelScaleX, static_cast<float>(b.y) * _pixelScaleY, 0};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (_mouseDown) break;
                _mouseDown = true;
                input.MovePointer(at);
                input.TouchDown(0, at, HeldModifiers());
            } else if (_mouseDown) {
                _mouseDown = false;
                input.TouchUp(0, at, HeldModifiers());
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID) break;
            const Vector3 at{static_cast<float>(m.x) * _pixelScaleX, static_cast<float>(m.y) * _pixelScaleY, 0};
            if (_mouseDown) input.TouchMove(0, at);
            else input.MovePointer(at);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) break;
            // Finger positions come as fractions of the window.
            const Vector3 at{f.x * static_cast<float>(_scene.ScreenWidth()), f.y * static_cast<float>(_scene.ScreenHeight()), 0};
            const int id = TouchId(f.fingerId, event.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (event.type == SDL_FINGERDOWN) {
                input.TouchDown(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input.TouchMove(id, at);
            } else {
                input.TouchUp(id, at);
                _fingers.erase(f.fingerId);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            if (w.which == SDL_TOUCH_MOUSEID) break;
            // A touchpad's swipe comes as many fractions of a notch.
            input.Wheel(w.preciseX, w.preciseY, w.timestamp);
            break;
        }
        case SDL_KEYDOWN: {
            if (event.key.repeat != 0) break;  // a held key presses once
            const SDL_Scancode code = event.key.keysym.scancode;
            if (code == SDL_SCANCODE_AC_BACK) input.PressBack();
            else if (code == SDL_SCANCODE_F11) _fullScreenToggle = true;
            else if (const char* name = KeyName(code); *name != '\0') input.PressKey(name);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: _minimized = true; break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    _minimized = false;
                    _exposed = true;
                    break;
                case SDL_WINDOWEVENT_HIDDEN: _hidden = true; break;
                case SDL_WINDOWEVENT_SHOWN:
                    _hidden = false;
                    _exposed = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: _unfocused = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: _unfocused = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    _resized = true;
                    _exposed = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED: _exposed = true; break;
                case SDL_WINDOWEVENT_CLOSE: Close(event.common.timestamp); break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: _background = true; break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: _background = false; break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING: Close(event.common.timestamp); break;
        default: break;
    }
    UpdatePause();
}

void SdlInput::Close(uint64_t atMs) {
    if (_closeRequested) return;  // the window and SDL_QUIT both report one close
    _closeRequested = true;
    _closeAtMs = atMs;
    _scene.GetInput().PressBack();
}

int SdlInput::TouchId(SDL_FingerID finger, bool down) {
    if (auto it = _fingers.find(finger); it != _fingers.end()) return it->second;
    if (!down) return -1;  // a finger that went down while paused, or one of a refused touch
    if (!_scene.MultiTouch && (!_fingers.empty() || _mouseDown)) return -1;
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, used] : _fingers) taken = taken || used == id;
        if (!taken) break;
    }
    _fingers[finger] = id;
    return id;
}

void SdlInput::UpdatePause() {
    const bool away = _minimized || _hidden || _unfocused || _background;
    if (away && !_scene.Paused()) {
        _scene.Pause();  // the scene forgets held touches; so do we
        _mouseDown = false;
        _fingers.clear();
    } else if (!away && _scene.Paused()) {
        _scene.Resume();
        _exposed = true;
    }
}

bool SdlInput::ShouldQuit(uint64_t nowMs) const {
    return _scene.QuitRequested() || (_closeRequested && nowMs > _closeAtMs + CloseGraceMs);
}

bool SdlInput::TakeResized() {
    const bool r = _resized;
    _resized = false;
    return r;
}

const char* SdlInput::KeyName(SDL_Scancode code) {
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: return "Return";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_0:
        case SDL_SCANCODE_KP_0: return digits[0];
        default: break;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return digits[code - SDL_SCANCODE_1 + 1];
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return digits[code - SDL_SCANCODE_KP_1 + 1];
    return "";
}

bool SdlInput::TakeFullScreenToggle() {
    const bool r = _fullScreenToggle;
    _fullScreenToggle = false;
    return r;
}

bool SdlInput::TakeExposed() {
    const bool r = _exposed;
    _exposed = false;
    return r;
}

}  // namespace velmora
