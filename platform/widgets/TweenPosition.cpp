#include "platform/widgets/TweenPosition.hpp"

#include "platform/scene/FieldTable.hpp"

namespace velmora {

TweenPosition& TweenPosition::Begin(SceneObject& object, float duration, Vector3 localTarget) {
    auto* tween = object.GetComponent<TweenPosition>();
    if (!tween) tween = &object.AddComponent<TweenPosition>();
    tween->OnFinished.clear();
    tween->From = object.LocalPosition;
    tween->To = localTarget;
    tween->Restart(duration);
    return *tween;
}

void TweenPosition::Sample(float factor) { Object().LocalPosition = Vector3::Lerp(From, To, factor); }

void TweenPosition::Describe(FieldTable<TweenPosition>& f) {
    f.Field("From", &TweenPosition::From);
    f.Field("To", &TweenPosition::To);
}

}  // namespace velmora
