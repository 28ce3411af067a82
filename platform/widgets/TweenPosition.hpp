#pragma once
// Moves an object's local position.
#include "platform/widgets/Tween.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

class TweenPosition : public Tween {
public:
    Vector3 From;
    Vector3 To;

    static TweenPosition& Begin(SceneObject& object, float duration, Vector3 localTarget);
    static void Describe(FieldTable<TweenPosition>& f);

protected:
    void Sample(float factor) override;
};

}  // namespace velmora
