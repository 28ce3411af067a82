#include "platform/widgets/TweenColor.hpp"

#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/Texture.hpp"

namespace velmora {

Widget* TweenColor::ColorTarget(const SceneObject& object) {
    if (auto* s = object.GetComponent<Sprite>()) return s;
    if (auto* t = object.GetComponent<Texture>()) return t;
    return object.GetComponent<Label>();
}

TweenColor& TweenColor::Begin(SceneObject& object, float duration, Color target) {
    auto* tween = object.GetComponent<TweenColor>();
    if (!tween) tween = &object.AddComponent<TweenColor>();
    tween->OnFinished.clear();
    Widget* widget = ColorTarget(object);
    tween->From = widget ? widget->Tint.Get() : target;
    tween->To = target;
    tween->Restart(duration);
    return *tween;
}

void TweenColor::Sample(float factor) {
    if (Widget* widget = ColorTarget(Object())) widget->Tint = Color::Lerp(From, To, factor);
}

void TweenColor::Describe(FieldTable<TweenColor>& f) {
    f.Field("From", &TweenColor::From);
    f.Field("To", &TweenColor::To);
}

}  // namespace velmora
