#pragma once
// UTF-8 text from outside (files, downloads, a peer) made safe to hand on: to a library that
// aborts on a broken sequence, or to a log line.
#include <string>
#include <string_view>

namespace velmora {

// `text` with each broken UTF-8 sequence (its longest well-formed start) and each zero byte
// replaced by `replacement` (U+FFFD unless given); the rest stays as it is.
std::string MendUtf8(std::string_view text, std::string_view replacement = "\xEF\xBF\xBD");

// The longest start of `text` of at most `maxBytes` that does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace velmora
