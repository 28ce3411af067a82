#include "platform/Input.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

void Input::TouchDown(int id, Vector3 p, unsigned modifiers) { _queue.push_back({EventKind::Down, id, p, {}, modifiers}); }
void Input::TouchMove(int id, Vector3 p) { _queue.push_back({EventKind::Move, id, p}); }
void Input::TouchUp(int id, Vector3 p, unsigned modifiers) { _queue.push_back({EventKind::Up, id, p, {}, modifiers}); }
void Input::MovePointer(Vector3 p) { _queue.push_back({EventKind::Pointer, 0, p}); }
void Input::PressBack() { _queue.push_back({EventKind::Back, 0, {}}); }
void Input::PressKey(std::string_view name) { _queue.push_back({EventKind::Key, 0, {}, std::string(name)}); }

void Input::Wheel(float dx, float dy, uint64_t atMs) {
    if (atMs < _wheelLastMs || atMs - _wheelLastMs >= WheelPauseMs) {  // a new swipe
        _wheelSum = 0;
        _wheelTurned = false;
    }
    _wheelLastMs = atMs;
    if (_wheelTurned || !std::isfinite(dx) || !std::isfinite(dy)) return;
    // Down and right go on to the next page; a diagonal swipe counts along its longer side.
    _wheelSum += std::fabs(dx) > std::fabs(dy) ? dx : -dy;
    if (std::fabs(_wheelSum) < 1) return;
    PressKey(_wheelSum > 0 ? "Right" : "Left");
    _wheelTurned = true;
}

// Removes one press, so whoever asks first gets it and later askers in the frame do not; a key
// pressed twice in a frame can be taken twice.
bool Input::TakeKey(std::string_view name) {
    const auto it = std::find(_keys.begin(), _keys.end(), name);
    if (it == _keys.end()) return false;
    _keys.erase(it);
    return true;
}

// The pointer leads into the vector and is good only until touches are added or removed.
Touch* Input::FindTouch(int id) {
    auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.Id == id; });
    return it == _touches.end() ? nullptr : &*it;
}

void Input::Advance() {
    _back = false;
    _keys.clear();
    std::erase_if(_touches, [](const Touch& t) { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled; });
    for (Touch& t : _touches) t.Phase = TouchPhase::Stationary;
    while (!_queue.empty()) {
        const Event e = _queue.front();
        Touch* t = (e.Kind == EventKind::Down || e.Kind == EventKind::Move || e.Kind == EventKind::Up) ? FindTouch(e.Id) : nullptr;
        // A touch that began or ended in this frame keeps its next event for the next frame.
        bool changed = t && (t->Phase == TouchPhase::Began || t->Phase == TouchPhase::Ended);
        if (changed) break;
        _queue.pop_front();
        switch (e.Kind) {
            case EventKind::Down:
                if (t) break;  // already down: a repeated down changes nothing
                _touches.push_back({e.Id, e.Position, TouchPhase::Began});
                _pointer = e.Position;
                _modifiers = e.Modifiers;
                break;
            case EventKind::Move:
                if (!t) break;
                t->Phase = TouchPhase::Moved;
                t->Position = _pointer = e.Position;
                break;
            case EventKind::Up:
                if (!t) break;
                t->Phase = TouchPhase::Ended;
                t->Position = _pointer = e.Position;
                _modifiers = e.Modifiers;
                break;
            case EventKind::Pointer:
                _pointer = e.Position;
                break;
            case EventKind::Back:
                _back = true;
                break;
            case EventKind::Key:
                _keys.push_back(e.Key);
                break;
        }
    }
}

void Input::Clear() {
    _queue.clear();
    _wheelSum = 0;
    _wheelTurned = false;
    _touches.clear();
    _back = false;
    _keys.clear();
}

}  // namespace velmora
