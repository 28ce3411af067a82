#pragma once
// Scales an object (its local scale).
#include "platform/widgets/Tween.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

class TweenScale : public Tween {
public:
    Vector3 From{1, 1, 1};
    Vector3 To{1, 1, 1};

    static TweenScale& Begin(SceneObject& object, float duration, Vector3 target);
    static void Describe(FieldTable<TweenScale>& f);

protected:
    void Sample(float factor) override;
};

}  // namespace velmora
