#include "runtime/Utf8.hpp"

namespace velmora {

namespace {

// How many bytes from text[i] on begin a well-formed UTF-8 sequence (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), and in `expected` how long that sequence is; 0
// when text[i] can start none.
size_t WellFormed(std::string_view text, size_t i, size_t& expected) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    expected = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        expected = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        expected = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        expected = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    size_t n = 1;
    for (; n < expected && i + n < text.size(); ++n) {
        const auto c = static_cast<unsigned char>(text[i + n]);
        if (n == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
    }
    return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t expected = 1;
        if (WellFormed(text, i, expected) != expected) return false;
        i += expected;
    }
    return true;
}

std::string MendUtf8(std::string_view text, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead != 0 && lead < 0x80) {
            out += text[i++];
            continue;
        }
        size_t expected = 1;
        const size_t n = lead == 0 ? 0 : WellFormed(text, i, expected);
        if (n == expected) out.append(text.substr(i, n));
        else out += replacement;
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // A cut before a continuation byte falls inside a character: back to its lead (a sequence is
    // at most four bytes, so broken text never takes more than three steps back).
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
    return text.substr(0, end);
}

}  // namespace velmora
