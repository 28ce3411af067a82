#pragma once
// Fades an object: the Alpha of its Panel, or else the alpha of its widget's tint.
#include "platform/widgets/Tween.hpp"

namespace velmora {

class TweenAlpha : public Tween {
public:
    float From = 1;
    float To = 1;

    static TweenAlpha& Begin(SceneObject& object, float duration, float target);
    // The current alpha the tween acts on (1 when there is nothing to fade).
    static float CurrentAlpha(const SceneObject& object);
    static void Describe(FieldTable<TweenAlpha>& f);

protected:
    void Sample(float factor) override;
};

}  // namespace velmora
