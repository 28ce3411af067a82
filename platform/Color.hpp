#pragma once
// An RGBA colour in float channels, normally 0..1 (values above 1 are kept, not clamped).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    friend constexpr bool operator==(Color, Color) = default;
    friend constexpr Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
    static constexpr Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
    constexpr float SqrMagnitude() const { return r * r + g * g + b * b + a * a; }

    // "rrggbb" or "rrggbbaa" (hex digits, either case, optional leading '#'); nullopt otherwise.
    static std::optional<Color> FromHex(std::string_view hex);
    // "rrggbbaa", lower case, channels clamped to 0..1 and rounded to 0..255.
    std::string ToHex() const;
};

}  // namespace velmora
