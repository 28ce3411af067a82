#include "platform/widgets/Easing.hpp"

#include <algorithm>

namespace velmora {

float Ease(Easing curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case Easing::Linear: return t;
        case Easing::EaseIn: return t * t;
        case Easing::EaseOut: return 1 - (1 - t) * (1 - t);
        case Easing::EaseInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

}  // namespace velmora
