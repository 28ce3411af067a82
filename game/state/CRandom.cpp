/*
 * Serves random integers from one process-wide buffer that getrandom fills. Each draw goes through
 * the parameterless GetRandom, which refills the buffer once it is used up and advances the shared
 * offset by four bytes. The ranged overloads and Chance only reduce that value, so the order of
 * calls decides which bytes each one gets.
 */
#include "game/state/CRandom.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "runtime/Errors.hpp"

namespace velmora {

namespace {

struct State {
    std::array<uint8_t, CRandom::BufferSize> Buffer{};
    int Offset = CRandom::BufferSize;  // the first draw fills the buffer
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void CRandom::FillBuffer() {
    State& state = Current();
    size_t filled = 0;
    while (filled < state.Buffer.size()) {
        ssize_t got = getrandom(state.Buffer.data() + filled, state.Buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without the generator the game has no honest dice; that is not a state to go on in.
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        // getrandom may deliver fewer bytes than asked for, so the loop continues behind what has
        // arrived.
        filled += static_cast<size_t>(got);
    }
    state.Offset = 0;
}

int32_t CRandom::GetRandom() {
    State& state = Current();
    if (state.Offset >= BufferSize) FillBuffer();
    const uint8_t* p = state.Buffer.data() + state.Offset;
    uint32_t value = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    // BufferSize is a multiple of four, so the offset reaches exactly 1024 and a draw never
    // straddles a refill.
    state.Offset += 4;
    return static_cast<int32_t>(value & 0x7FFFFFFFu);
}

int32_t CRandom::GetRandom(int32_t maxValue) {
    if (maxValue <= 0) throw ArgumentOutOfRangeError("CRandom: maxValue must be positive, got " + std::to_string(maxValue));
    return GetRandom() % maxValue;
}

int32_t CRandom::GetRandom(int32_t minValue, int32_t maxValue) {
    if (maxValue <= minValue) {
        throw ArgumentOutOfRangeError("CRandom: maxValue " + std::to_string(maxValue) +
                                      " must be above minValue " + std::to_string(minValue));
    }
    // The width may exceed 31 bits (for example -2^31 to 2^31 - 1); 64 bits hold it.
    int64_t width = int64_t{maxValue} - minValue;
    // For a range of 5 to 8 the width is 3, and a raw draw of 10 gives 5 + 10 % 3 = 6.
    return static_cast<int32_t>(minValue + GetRandom() % width);
}

// A chance of 0 or less never succeeds and 101 or more always does; 100 still fails on the single
// outcome 100.
bool CRandom::Chance(int32_t chance) { return GetRandom(0, 101) < chance; }

std::span<const uint8_t, CRandom::BufferSize> CRandom::Buffer() {
    return std::span<const uint8_t, BufferSize>(Current().Buffer);
}

int CRandom::BufferOffset() { return Current().Offset; }

void CRandom::SetBufferForTest(std::span<const uint8_t> bytes) {
    State& state = Current();
    // Bytes beyond the buffer size are ignored; after a shorter input the rest of the buffer keeps
    // its earlier content.
    size_t n = std::min(bytes.size(), state.Buffer.size());
    std::memcpy(state.Buffer.data(), bytes.data(), n);
    state.Offset = 0;
}

}  // namespace velmora
