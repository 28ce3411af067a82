#pragma once
// The game's only random source. Bytes come from the operating system's cryptographic
// generator, 1024 at a time; each draw takes 4 of them. Upper bounds are exclusive.
#include <array>
#include <cstdint>
#include <span>

namespace velmora {

class CRandom {
public:
    static constexpr int BufferSize = 1024;

    // 0 to 2147483647: the next 4 bytes, least significant first, with the sign bit cleared.
    static int32_t GetRandom();
    // GetRandom() % maxValue (the slight bias toward small results is kept). Throws
    // ArgumentOutOfRangeError unless maxValue > 0.
    static int32_t GetRandom(int32_t maxValue);
    // minValue up to maxValue - 1. Throws ArgumentOutOfRangeError unless maxValue > minValue.
    static int32_t GetRandom(int32_t minValue, int32_t maxValue);
    // True when a draw from 0 to 100 (101 outcomes) is below `chance`.
    static bool Chance(int32_t chance);
    // Fresh bytes from the generator (getrandom); the next draw starts at the beginning.
    static void FillBuffer();

    static std::span<const uint8_t, BufferSize> Buffer();
    static int BufferOffset();
    // Test hook: puts `bytes` at the start of the buffer and draws from there next.
    static void SetBufferForTest(std::span<const uint8_t> bytes);
};

}  // namespace velmora
