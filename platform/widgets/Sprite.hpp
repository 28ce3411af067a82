#pragma once
// An image widget named by sprite ("ButtonRed"), tinted, and filled left to right to
// FillAmount (0..1: progress bars and timers).
#include <algorithm>
#include <string>

#include "platform/widgets/Widget.hpp"

namespace velmora {

// A fill is drawn between empty and full: past either end it draws the same.
struct DrawnFill {
    float operator()(float fill) const { return std::clamp(fill, 0.0f, 1.0f); }
};

class Sprite : public Widget {
public:
    Watched<std::string> SpriteName;
    // Kept as written (a timer's bar may be set past full); drawn clamped to 0...1.
    Watched<float, DrawnFill> FillAmount = 1;

    static void Describe(FieldTable<Sprite>& f);
};

}  // namespace velmora
