#include "platform/widgets/TweenAlpha.hpp"

#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Panel.hpp"
#include "platform/widgets/TweenColor.hpp"
#include "platform/widgets/Widget.hpp"

namespace velmora {

float TweenAlpha::CurrentAlpha(const SceneObject& object) {
    if (const Panel* panel = object.GetComponent<Panel>()) return panel->Alpha;
    if (const Widget* widget = TweenColor::ColorTarget(object)) return widget->Tint->a;
    return 1;
}

TweenAlpha& TweenAlpha::Begin(SceneObject& object, float duration, float target) {
    auto* tween = object.GetComponent<TweenAlpha>();
    if (!tween) tween = &object.AddComponent<TweenAlpha>();
    tween->OnFinished.clear();
    tween->From = CurrentAlpha(object);
    tween->To = target;
    tween->Restart(duration);
    return *tween;
}

void TweenAlpha::Sample(float factor) {
    float alpha = From + (To - From) * factor;
    if (Panel* panel = Object().GetComponent<Panel>())
        panel->Alpha = alpha;
    else if (Widget* widget = TweenColor::ColorTarget(Object()))
        widget->Tint.Set(&Color::a, alpha);
}

void TweenAlpha::Describe(FieldTable<TweenAlpha>& f) {
    f.Field("From", &TweenAlpha::From);
    f.Field("To", &TweenAlpha::To);
}

}  // namespace velmora
