#pragma once
// Changes the tint of the object's widget: its Sprite, else its Texture, else its Label
// (nothing to tint: the tween runs and changes nothing).
#include "platform/Color.hpp"
#include "platform/widgets/Tween.hpp"

namespace velmora {

class Widget;

class TweenColor : public Tween {
public:
    Color From;
    Color To;

    static TweenColor& Begin(SceneObject& object, float duration, Color target);
    // The widget a colour tween (or a button's colour pick) acts on, or nullptr.
    static Widget* ColorTarget(const SceneObject& object);
    static void Describe(FieldTable<TweenColor>& f);

protected:
    void Sample(float factor) override;
};

}  // namespace velmora
