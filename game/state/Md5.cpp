/*
 * Computes MD5 digests and formats them as uppercase hexadecimal. Encode first reduces its input
 * to ASCII, hands the result to Digest and prints the 16 bytes. Digest feeds whole 64-byte blocks
 * to Transform, which updates the four state words in place, then builds the padded tail and feeds
 * that too. Blocks must be processed in order, since each one starts from the state the previous
 * one left.
 */
#include "game/state/Md5.hpp"

#include <cstring>

namespace velmora {

namespace {

// One additive constant per step, indexed by the step number in Transform.
constexpr uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation per step: a row for each of the four rounds, in which four amounts repeat.
constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Needs c between 1 and 31, because a shift by 32 would be undefined; the amounts in S run from 4
// to 23.
uint32_t RotateLeft(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

void Transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // Assembles each word with the least significant byte first, so the result does not depend
        // on the byte order of the machine.
        m[i] = uint32_t{block[i * 4]} | (uint32_t{block[i * 4 + 1]} << 8) |
               (uint32_t{block[i * 4 + 2]} << 16) | (uint32_t{block[i * 4 + 3]} << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each round has its own mixing function and its own order g through the message words. In
        // the second round i = 16 reads word 1 and i = 17 reads word 6, and every round uses all
        // 16 words once.
        if (i < 16) { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * i) % 16; }
        // The order matters: d is saved before it is overwritten, c takes the old b, and a changes
        // only after the new b has been computed from it.
        uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + K[i] + m[g], S[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Each code point outside ASCII becomes one "?" (two for one beyond U+FFFF, which is a pair
// of UTF-16 units in the platform the names come from).
std::string ToAscii(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    size_t i = 0;
    while (i < input.size()) {
        unsigned char c = static_cast<unsigned char>(input[i]);
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool valid = len != 0 && i + len <= input.size();
        for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(input[i + k]) & 0xC0) == 0x80;
        // Skips just the one byte, so a character that starts right after a broken sequence is
        // still recognised.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += len == 1 ? static_cast<char>(c) : '?';
        if (len == 4) out += '?';
        i += len;
    }
    return out;
}

}  // namespace

std::array<uint8_t, 16> Md5::Digest(std::string_view bytes) {
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    for (; i + 64 <= size; i += 64) Transform(state, data + i);

    // Padding: a 1 bit, zeros to 56 bytes mod 64, then the bit length, least significant first.
    unsigned char tail[128] = {};
    const size_t rest = size - i;
    // An empty view may carry a null pointer, which must not reach memcpy.
    if (rest != 0) std::memcpy(tail, data + i, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the 8-byte length must fit behind the rest: 55 + 1 + 8 = 64 just fits one
    // block, while a rest of 56 needs a second.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    for (int k = 0; k < 8; ++k) tail[tailSize - 8 + k] = static_cast<unsigned char>(bits >> (8 * k));
    Transform(state, tail);
    if (tailSize == 128) Transform(state, tail + 64);

    std::array<uint8_t, 16> digest{};
    // Writes each state word out least significant byte first; k = 5, for example, takes bits 8 to
    // 15 of state[1].
    for (int k = 0; k < 16; ++k) digest[k] = static_cast<uint8_t>(state[k / 4] >> (8 * (k % 4)));
    return digest;
}

std::string Md5::Encode(std::string_view input) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto digest = Digest(ToAscii(input));
    std::string out;
    out.reserve(32);
    for (uint8_t b : digest) {
        out += Hex[b >> 4];
        out += Hex[b & 15];
    }
    return out;
}

}  // namespace velmora
