#pragma once
// UTF-8 text from outside (files, downloads, a peer) made safe to hand on: to a library that
// aborts on a broken sequence, or to a log line.
#include <string>
#include <string_view>

namespace velmora {

// Every sequence of `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF); a zero byte counts as the character it is.
bool IsValidUtf8(std::string_view text);

// `text` with each broken UTF-8 sequence (its longest well-formed start) and each zero byte
// replaced by `replacement` (U+FFFD unless given); the rest stays as it is.
std::string MendUtf8(std::string_view text, std::string_view replacement = "\xEF\xBF\xBD");

// The longest start of `text` of at most `maxBytes` that does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace velmora
