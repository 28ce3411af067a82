#include "game/engine/TouchSlider.hpp"

#include <cmath>

#include "platform/widgets/Camera.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void TouchSlider::Update() {
    const Input& input = GetScene().GetInput();
    // With no touch there is nothing to follow: it waits out of the frame loop for one.
    if (input.Touches().empty()) return GetScene().SleepUntilInput(*this);
    if (input.HeldByOverlay()) {  // a swipe on a screen drawn over the game is not the game's
        _pressed = false;
        return;
    }
    // The primary pointer is the oldest touch still listed (the mouse is touch 0).
    const Touch* primary = input.Touches().empty() ? nullptr : &input.Touches().front();
    if (primary && primary->Phase == TouchPhase::Began) {
        const Camera* camera = Camera::Main();
        const Vector3 world = camera ? camera->ScreenToWorld(primary->Position) : GetScene().ScreenToWorld(primary->Position);
        const Collider* collider = GetComponent<Collider>();
        if (collider && collider->Contains(world)) {
            _position = primary->Position;
            _pressed = true;
        }
        return;
    }
    if (primary && (primary->Phase == TouchPhase::Ended || primary->Phase == TouchPhase::Canceled)) {
        _pressed = false;
        return;
    }
    if (!_pressed || !primary) return;
    const float dx = _position.x - primary->Position.x;
    if (std::fabs(dx) > Threshold) {
        _pressed = false;  // one swipe, one message
        if (Listener) SendMessage(*Listener, dx > 0 ? ListenerMethodLeft : ListenerMethodRight);
    }
}

void TouchSlider::Describe(FieldTable<TouchSlider>& f) {
    f.Field("Listener", &TouchSlider::Listener);
    f.Field("ListenerMethodLeft", &TouchSlider::ListenerMethodLeft);
    f.Field("ListenerMethodRight", &TouchSlider::ListenerMethodRight);
}

}  // namespace velmora
