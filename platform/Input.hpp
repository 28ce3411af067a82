#pragma once
// Touch, pointer and back-key input of one frame. Front ends (the window, the scripted host)
// queue events at any time; the scene applies them at the start of the next frame, so during a
// frame the state is fixed: a touch that ended is still listed (phase Ended, counted by
// TouchCount) in the frame of its end and gone in the next. On a desktop one mouse button
// is touch 0. Positions are screen pixels, origin at the top left, y down.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Vector3.hpp"

namespace velmora {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keyboard's modifier keys held at a touch (a desktop click): bits of Shift and Ctrl.
enum KeyModifier : unsigned { NoModifier = 0, ShiftModifier = 1, CtrlModifier = 2 };

struct Touch {
    int Id = 0;
    Vector3 Position;  // screen pixels
    TouchPhase Phase = TouchPhase::Began;
};

class Input {
public:
    // Front-end side: queued until the next frame.
    // `modifiers`: the KeyModifier bits held as the touch went down or up.
    void TouchDown(int id, Vector3 screenPixels, unsigned modifiers = NoModifier);
    void TouchMove(int id, Vector3 screenPixels);
    void TouchUp(int id, Vector3 screenPixels, unsigned modifiers = NoModifier);
    void MovePointer(Vector3 screenPixels);  // a mouse moving with no button held
    void PressBack();                        // the back key of the game's rules went down
    // A key of the keyboard went down: "Space", "Return", "Escape", "Backspace", "Left",
    // "Right", "0" … "9" (what the window front end sends; see KeyboardControls).
    void PressKey(std::string_view name);
    // A turn of the mouse wheel or a two-finger swipe on a touchpad, in the system's sense (x to
    // the right, y up, one notch = 1), at `atMs` of the front end's clock. It turns the page as
    // the key Right (down or right) or Left (up or left) would, once a notch's worth has come;
    // the rest of the same swipe or burst of notches, until a pause of WheelPauseMs, turns
    // nothing more, so one swipe is one page.
    void Wheel(float dx, float dy, uint64_t atMs);
    static constexpr uint64_t WheelPauseMs = 200;

    // Game side: the state of the current frame.
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const std::vector<Touch>& Touches() const { return _touches; }
    // The last touch's position, or the mouse's; screen pixels.
    Vector3 PointerPosition() const { return _pointer; }
    // The back key went down in this frame.
    bool BackKeyDown() const { return _back; }
    // The modifier keys held at the last touch that went down or up (a Shift-click).
    unsigned Modifiers() const { return _modifiers; }
    // The keys that went down in this frame, in order.
    const std::vector<std::string>& KeysDown() const { return _keys; }
    // Takes key `name` out of this frame's keys, so what updates after the taker does not see
    // it (a screen drawn over the game answering Escape itself); false when it did not go down.
    bool TakeKey(std::string_view name);
    // A screen of the platform drawn over the whole game (the game services' screens) holds
    // the touches while it is up, as another program's screen would: what reads raw touches
    // for the game (the page swipe) leaves them alone. The screen's own buttons still work.
    void SetHeldByOverlay(bool held) { _heldByOverlay = held; }
    bool HeldByOverlay() const { return _heldByOverlay; }

    // Scene side: makes the queued events the state of a new frame. A touch that began in
    // this frame keeps its later events for the next frame, so no press lasts zero frames.
    // (Inline, for the idle frame: nothing queued, held or left over.)
    void BeginFrame() {
        if (!_queue.empty() || !_touches.empty() || !_keys.empty() || _back) Advance();
    }
    // Forgets every touch and queued event (the app lost focus or was paused).
    void Clear();

private:
    enum class EventKind { Down, Move, Up, Pointer, Back, Key };
    struct Event {
        EventKind Kind;
        int Id;
        Vector3 Position;
        std::string Key = {};
        unsigned Modifiers = NoModifier;
    };
    Touch* FindTouch(int id);
    void Advance();

    std::deque<Event> _queue;
    std::vector<Touch> _touches;
    Vector3 _pointer;
    bool _back = false;
    unsigned _modifiers = NoModifier;
    std::vector<std::string> _keys;
    bool _heldByOverlay = false;
    float _wheelSum = 0;        // of the swipe so far, + toward the next page
    bool _wheelTurned = false;  // this swipe has turned its page
    uint64_t _wheelLastMs = 0;
};

}  // namespace velmora
