#pragma once
// Colours from 0..255 integer channels, divided in floating point, neither clamped nor rounded
// (300 gives a channel above 1).
#include "platform/Color.hpp"

namespace velmora {

class ColorHelper {
public:
    static Color GetColor(int r, int g, int b) { return GetColor(r, g, b, 255); }
    static Color GetColor(int r, int g, int b, int a) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                static_cast<float>(a) / 255.0f};
    }
};

}  // namespace velmora
