#pragma once
// Standard Base64 (the "+" and "/" alphabet, "=" padding, no line breaks) of UTF-8 text.
#include <string>
#include <string_view>

namespace velmora {

class Base64 {
public:
    // Base64 of the bytes of `plainText` (taken as UTF-8).
    static std::string Encode(std::string_view plainText);
    // The text the Base64 decodes to, as UTF-8; invalid UTF-8 sequences become U+FFFD. Throws
    // FormatError when `base64EncodedData` is not Base64 (length not a multiple of four, a
    // character outside the alphabet, misplaced padding).
    static std::string Decode(std::string_view base64EncodedData);

    // The two steps on their own, for callers that already have bytes or want to pick the
    // characters themselves (B64R reads its swapped text in place). `pairSwapped` reads the
    // input with each adjacent pair of characters exchanged.
    static std::string EncodeBytes(const unsigned char* data, size_t size);
    static std::string DecodeBytes(std::string_view base64, bool pairSwapped = false);
    // Replaces every invalid UTF-8 sequence of `bytes` by U+FFFD; valid text is returned as is.
    static std::string SanitizeUtf8(std::string bytes);
};

}  // namespace velmora
