#pragma once
// Easing curves of the tweens: the share of the way done at the share t (0..1) of the time.
namespace velmora {

enum class Easing { Linear, EaseIn, EaseOut, EaseInOut };

float Ease(Easing curve, float t);

}  // namespace velmora
