#include "platform/widgets/TweenScale.hpp"

#include "platform/scene/FieldTable.hpp"

namespace velmora {

TweenScale& TweenScale::Begin(SceneObject& object, float duration, Vector3 target) {
    auto* tween = object.GetComponent<TweenScale>();
    if (!tween) tween = &object.AddComponent<TweenScale>();
    tween->OnFinished.clear();
    tween->From = object.LocalScale;
    tween->To = target;
    tween->Restart(duration);
    return *tween;
}

void TweenScale::Sample(float factor) { Object().LocalScale = Vector3::Lerp(From, To, factor); }

void TweenScale::Describe(FieldTable<TweenScale>& f) {
    f.Field("From", &TweenScale::From);
    f.Field("To", &TweenScale::To);
}

}  // namespace velmora
