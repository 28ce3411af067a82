/*
 * Converts colours to and from hex text, two digits per channel in the order r, g, b, a.
 */
#include "platform/Color.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Six digits leave the last channel, alpha, at 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHex() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (float c : {r, g, b, a}) {
        // The clamp keeps v in 0..255, so both lookups below stay inside the digit table. For
        // example 0.5 gives 127.5, which lround takes to 128, written "80".
        int v = static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

}  // namespace velmora
