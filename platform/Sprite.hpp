#pragma once
// An image widget named by sprite ("ButtonRed"), tinted, and filled left to right to
// FillAmount (0..1: progress bars and timers).
#include <string>

#include "platform/Widget.hpp"

namespace velmora {

class Sprite : public Widget {
public:
    Watched<std::string> SpriteName;
    Watched<float> FillAmount = 1;

    static void Describe(FieldTable<Sprite>& f);
};

}  // namespace velmora
