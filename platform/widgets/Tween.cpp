#include "platform/widgets/Tween.hpp"

#include <algorithm>

#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void Tween::Step(float dt) {
    if (!Enabled) return;
    _elapsed += dt;
    float share = Duration > 0 ? std::min(1.0f, _elapsed / Duration) : 1.0f;
    Sample(Ease(Curve, share));
    if (share >= 1.0f) Finish();
}

void Tween::Restart(float duration) {
    Duration = duration;
    _elapsed = 0;
    if (!Enabled) GetScene().TweenRestarted();
    Enabled = true;
    if (duration <= 0) {
        Sample(1);
        Finish();
    }
}

void Tween::Finish() {
    Enabled = false;
    GetScene().TweenFinished();
    auto callbacks = std::move(OnFinished);
    OnFinished.clear();
    for (auto& callback : callbacks) Scene::Guard(this, "Tween finished", callback);
}

void Tween::Describe(FieldTable<Tween>& f) {
    f.Field("Duration", &Tween::Duration);
    f.Field("Curve", &Tween::Curve);
}

}  // namespace velmora
