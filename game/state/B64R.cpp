#include "game/state/B64R.hpp"

#include <utility>

#include "game/state/Base64.hpp"

namespace velmora {

void B64R::Reverse(std::span<char> chars) {
    for (size_t i = 1; i < chars.size(); i += 2) std::swap(chars[i - 1], chars[i]);
}

std::string B64R::Encode(std::string_view value) {
    std::string text = Base64::Encode(value);
    Reverse(text);
    return text;
}

std::string B64R::Decode(std::string_view value) {
    // The exchange is undone while decoding, without a copy of the text.
    return Base64::SanitizeUtf8(Base64::DecodeBytes(value, true));
}

}  // namespace velmora
