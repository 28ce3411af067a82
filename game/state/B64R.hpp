#pragma once
// The encoding of stored profile texts and values: Base64 with every adjacent pair of
// characters exchanged, so the stored text is not plain Base64 at a glance.
#include <span>
#include <string>
#include <string_view>

namespace velmora {

class B64R {
public:
    static std::string Encode(std::string_view value);
    // Throws FormatError when the text is not Base64 once the pairs are exchanged back.
    static std::string Decode(std::string_view value);
    // Exchanges characters 0 and 1, 2 and 3, ... in place; an odd last character stays. Applying
    // it twice restores the input.
    static void Reverse(std::span<char> chars);
};

}  // namespace velmora
