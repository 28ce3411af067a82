/*
 * Converts bytes to padded Base64 and back, and repairs text that is not valid UTF-8. Encoding
 * goes through EncodeBytes. Decoding has two stages that Decode chains: DecodeBytes turns groups
 * of four characters into up to three bytes and throws FormatError on malformed text, then
 * SanitizeUtf8 replaces what is not UTF-8. DecodeBytes picks one of two instances of the same
 * group decoder, so the pair-swapped form needs no separate pass over the text. The lookup table
 * is a compile-time constant, and the functions keep no state between calls.
 */
#include "game/state/Base64.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "runtime/Errors.hpp"

namespace velmora {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, the largest real digit value, so a single comparison with 64 tells
// digits from everything else.
constexpr uint8_t Invalid = 0xFF;
constexpr uint8_t Pad = 0xFE;

// Inverts Alphabet: 'A' maps to 0, '/' to 63, '=' to Pad and the remaining bytes to Invalid. With
// 256 entries, an unsigned byte can index it without a range check.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& t : table) t = Invalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(Alphabet[i])] = static_cast<uint8_t>(i);
    table['='] = Pad;
    return table;
}
constexpr std::array<uint8_t, 256> DecodeTable = MakeDecodeTable();

// Length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when the bytes there are not one.
inline size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t n;
    uint32_t min;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) { n = 2; min = 0x80; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; min = 0x800; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; min = 0x10000; cp = c & 0x07; }
    else return 0;
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
    // does not read past it.
    if (left < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. For example C0 80
    // yields cp 0, which is below the two-byte minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string Base64::EncodeBytes(const unsigned char* data, size_t size) {
    // Rounds up to whole groups, so 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Filling with '='
    // up front means the tail below writes only its digits and the padding is already in place.
    std::string out((size + 2) / 3 * 4, '=');
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        *o++ = Alphabet[v >> 18];
        *o++ = Alphabet[(v >> 12) & 63];
        *o++ = Alphabet[(v >> 6) & 63];
        *o++ = Alphabet[v & 63];
    }
    // One leftover byte fills two digits and two leftover bytes fill three; the missing low bits
    // are zero. When nothing is left over, neither branch runs.
    if (size - i == 1) {
        uint32_t v = uint32_t{data[i]} << 16;
        o[0] = Alphabet[v >> 18];
        o[1] = Alphabet[(v >> 12) & 63];
    } else if (size - i == 2) {
        uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        o[0] = Alphabet[v >> 18];
        o[1] = Alphabet[(v >> 12) & 63];
        o[2] = Alphabet[(v >> 6) & 63];
    }
    return out;
}

std::string Base64::Encode(std::string_view plainText) {
    return EncodeBytes(reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size());
}

namespace {

// With the pairs exchanged, position i holds the character of position i ^ 1; Base64 lengths
// are multiples of four, so every character is paired.
template <bool PairSwapped>
std::string DecodeGroups(std::string_view base64) {
    const size_t n = base64.size();
    if (n % 4 != 0) throw FormatError("Base64 text length is not a multiple of 4");
    const auto* in = reinterpret_cast<const unsigned char*>(base64.data());
    std::string out(n / 4 * 3, '\0');
    char* o = out.data();
    size_t written = 0;
    for (size_t i = 0; i < n; i += 4) {
        const unsigned char* g = in + i;
        uint8_t a, b, c, d;
        if constexpr (PairSwapped) {
            // Undoes the exchange by index alone: "TWFu" arrives as "WTuF", and g[1], g[0], g[3],
            // g[2] read T, W, F, u again.
            a = DecodeTable[g[1]], b = DecodeTable[g[0]], c = DecodeTable[g[3]], d = DecodeTable[g[2]];
        } else {
            a = DecodeTable[g[0]], b = DecodeTable[g[1]], c = DecodeTable[g[2]], d = DecodeTable[g[3]];
        }
        // The OR stays below 64 only if all four values do, because Invalid and Pad both have
        // higher bits set. One test therefore covers the usual group.
        if ((a | b | c | d) < 64) {
            uint32_t v = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
            o[written++] = static_cast<char>(v >> 16);
            o[written++] = static_cast<char>(v >> 8);
            o[written++] = static_cast<char>(v);
            continue;
        }
        // Only the last group may carry padding: "xx==" or "xxx=".
        const bool last = i + 4 == n;
        if (!last || a >= 64 || b >= 64) throw FormatError("invalid Base64 text");
        if (c == Pad && d == Pad) {
            // Two digits carry one byte: "QQ==" has a = 16 and b = 16, giving 64 | 1 = 65, the
            // letter A. The low four bits of b are dropped.
            o[written++] = static_cast<char>((a << 2) | (b >> 4));
        } else if (c < 64 && d == Pad) {
            uint32_t v = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6);
            o[written++] = static_cast<char>(v >> 16);
            o[written++] = static_cast<char>(v >> 8);
        } else {
            throw FormatError("invalid Base64 text");
        }
    }
    // The buffer was sized for unpadded groups, so one or two surplus bytes are cut off when the
    // last group had padding.
    out.resize(written);
    return out;
}

}  // namespace

std::string Base64::DecodeBytes(std::string_view base64, bool pairSwapped) {
    return pairSwapped ? DecodeGroups<true>(base64) : DecodeGroups<false>(base64);
}

std::string Base64::SanitizeUtf8(std::string bytes) {
    // This pointer looks into `bytes`, which must stay unmodified while the loops below run.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {  // the common case: valid text, returned without a copy
        if (i + 8 <= n) {  // eight ASCII bytes at a time
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // A byte is ASCII when its top bit is clear, so the mask tests eight at once, whatever
            // the byte order of the machine.
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        size_t len = Utf8SequenceLength(p + i, n - i);
        if (len == 0) break;
        i += len;
    }
    if (i == n) return bytes;
    std::string out(bytes, 0, i);
    while (i < n) {
        size_t len = Utf8SequenceLength(p + i, n - i);
        if (len == 0) {
            // Appends U+FFFD and moves on by a single byte, so a truncated sequence such as E2 82
            // yields two replacements and a valid character right after it is still found.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes, i, len);
            i += len;
        }
    }
    return out;
}

std::string Base64::Decode(std::string_view base64EncodedData) {
    return SanitizeUtf8(DecodeBytes(base64EncodedData));
}

}  // namespace velmora
