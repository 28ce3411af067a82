#pragma once
// Turns a window's SDL events into the scene's input and the app's pause, resume and back key.
//
// Touches: the mouse's left button is touch 0, converted here from mouse events; a real touch
// screen's fingers are touches 1, 2, ... from finger events. SDL can make each kind out of the
// other (mouse events for fingers, finger events for the mouse); those copies are dropped
// (SDL_TOUCH_MOUSEID, SDL_MOUSE_TOUCHID), so one click is one touch, never two.
//
// Back key: the Android back key and the window's close button. The game saves and quits on
// it; a close request that the game has not answered within a second (it is stopped, paused or
// busy) quits all the same (ShouldQuit). Escape, Space, Return, Backspace, Left, Right and the
// digits go to the scene as keys (Input::PressKey; the game's KeyboardControls asks before
// Escape quits); F11 asks the front end to toggle full screen (TakeFullScreenToggle). The mouse
// wheel and a touchpad's swipe turn pages (Input::Wheel).
//
// Pause: minimised, hidden, without focus or sent to the background means paused; the scene
// gets one pause when that starts and one resume when it ends.
#include <SDL.h>

#include <cstdint>
#include <map>

namespace velmora {

class Scene;

class SdlInput {
public:
    static constexpr uint64_t CloseGraceMs = 1000;

    explicit SdlInput(Scene& scene) : _scene(scene) {}

    // Screen pixels per window coordinate (a high-density display draws more pixels than the
    // window's size says); mouse positions are multiplied by it.
    void SetPixelScale(float x, float y) {
        _pixelScaleX = x;
        _pixelScaleY = y;
    }

    void Handle(const SDL_Event& event);

    // The window closed (or the system asked to end) at that SDL tick.
    bool CloseRequested() const { return _closeRequested; }
    // True once the game has quit, or `nowMs` is more than CloseGraceMs after a close request.
    bool ShouldQuit(uint64_t nowMs) const;
    // The window's size changed since the last call (then the front end adapts the screen).
    bool TakeResized();
    // The window needs drawing again (exposed, resized, shown) since the last call.
    bool TakeExposed();
    // F11 went down since the last call.
    bool TakeFullScreenToggle();
    // The name Input::PressKey gets for a key, or "" for a key the game does not use.
    static const char* KeyName(SDL_Scancode scancode);

private:
    void UpdatePause();
    void Close(uint64_t atMs);
    int TouchId(SDL_FingerID finger, bool down);

    Scene& _scene;
    float _pixelScaleX = 1, _pixelScaleY = 1;
    bool _mouseDown = false;
    std::map<SDL_FingerID, int> _fingers;
    int _nextFinger = 1;
    bool _minimized = false, _hidden = false, _unfocused = false, _background = false;
    bool _closeRequested = false;
    uint64_t _closeAtMs = 0;
    bool _resized = false;
    bool _exposed = false;
    bool _fullScreenToggle = false;
};

}  // namespace velmora
