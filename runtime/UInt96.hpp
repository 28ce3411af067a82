#pragma once
// Wide unsigned integers behind Decimal: 96-bit magnitudes held in unsigned __int128 and the
// 192-bit exact intermediates of addition and multiplication (96 x 96 bits, or a magnitude
// scaled by up to 10^28).
#include <array>
#include <cstdint>

namespace velmora::wide {

using U128 = unsigned __int128;

inline constexpr U128 Max96 = (U128(1) << 96) - 1;

// 10^0 .. 10^38, all that fit in 128 bits.
inline constexpr std::array<U128, 39> Pow10 = [] {
    std::array<U128, 39> table{};
    U128 p = 1;
    for (auto& entry : table) {
        entry = p;
        p *= 10;
    }
    return table;
}();

// 10^0 .. 10^19, all that fit in 64 bits.
inline constexpr std::array<uint64_t, 20> Pow10U64 = [] {
    std::array<uint64_t, 20> table{};
    uint64_t p = 1;
    for (auto& entry : table) {
        entry = p;
        p *= 10;
    }
    return table;
}();

// floor((2^64 - 1) / 10^k): m * 10^k stays 64-bit iff m <= this.
inline constexpr std::array<uint64_t, 20> U64MaxDiv10 = [] {
    std::array<uint64_t, 20> table{};
    for (int k = 0; k < 20; ++k) table[k] = UINT64_MAX / Pow10U64[k];
    return table;
}();

// floor(Max96 / 10^k): a magnitude m can take k more digits (m * 10^k) iff m <= this.
inline constexpr std::array<U128, 29> Max96Div10 = [] {
    std::array<U128, 29> table{};
    for (int k = 0; k < 29; ++k) table[k] = Max96 / Pow10[k];
    return table;
}();

inline constexpr uint64_t Lo64(U128 v) { return static_cast<uint64_t>(v); }
inline constexpr uint64_t Hi64(U128 v) { return static_cast<uint64_t>(v >> 64); }

// (hi:lo) / d with hi < d, so the quotient fits 64 bits; one hardware division on x86-64
// where the compiler would otherwise call the generic 128-bit routine.
inline uint64_t DivRem128By64(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& rem) {
#if defined(__x86_64__)
    uint64_t q, r;
    __asm__("divq %[d]" : "=a"(q), "=d"(r) : [d] "r"(d), "a"(lo), "d"(hi));
    rem = r;
    return q;
#else
    const U128 n = (U128(hi) << 64) | lo;
    const uint64_t q = static_cast<uint64_t>(n / d);
    rem = static_cast<uint64_t>(n - U128(q) * d);
    return q;
#endif
}

// v / d and v % d for any 128-bit v and a 64-bit divisor.
inline U128 DivRem(U128 v, uint64_t d, uint64_t& rem) {
    const uint64_t hi = Hi64(v);
    const uint64_t qHi = hi / d;
    const uint64_t qLo = DivRem128By64(hi % d, Lo64(v), d, rem);
    return (U128(qHi) << 64) | qLo;
}

// v / D and v % D for a small constant divisor, with 64-bit operations only (the compiler turns
// them into multiplications); for v below 2^96 + 2^64.
template <uint32_t D>
inline U128 DivRemSmall(U128 v, uint32_t& rem) {
    const uint64_t hi = Hi64(v);
    const uint64_t lo = Lo64(v);
    const uint64_t qHi = hi / D;
    uint64_t t = ((hi % D) << 32) | (lo >> 32);
    const uint64_t qMid = t / D;
    t = ((t % D) << 32) | (lo & 0xFFFFFFFFu);
    const uint64_t qLo = t / D;
    rem = static_cast<uint32_t>(t % D);
    return (U128(qHi) << 64) | (qMid << 32) | qLo;
}

// v % D == 0 for a small constant divisor, cheaper than the division.
template <uint32_t D>
inline bool DivisibleSmall(U128 v) {
    constexpr uint64_t twoPow64ModD = static_cast<uint64_t>((U128(1) << 64) % D);
    return ((Hi64(v) % D) * twoPow64ModD + Lo64(v) % D) % D == 0;
}

inline int BitLength(U128 v) {
    if (Hi64(v) != 0) return 128 - __builtin_clzll(Hi64(v));
    if (Lo64(v) != 0) return 64 - __builtin_clzll(Lo64(v));
    return 0;
}

// Unsigned 192-bit integer, three 64-bit words, least significant first.
struct UInt192 {
    uint64_t w[3] = {0, 0, 0};

    static UInt192 From(U128 v) { return {{Lo64(v), Hi64(v), 0}}; }

    // Full product of two values below 2^96.
    static UInt192 Mul(U128 a, U128 b) {
        const uint64_t a0 = Lo64(a), a1 = Hi64(a), b0 = Lo64(b), b1 = Hi64(b);
        const U128 p00 = U128(a0) * b0;
        const U128 p01 = U128(a0) * b1;  // below 2^96
        const U128 p10 = U128(a1) * b0;  // below 2^96
        const uint64_t p11 = a1 * b1;    // below 2^64
        const U128 mid = U128(Hi64(p00)) + Lo64(p01) + Lo64(p10);
        UInt192 r;
        r.w[0] = Lo64(p00);
        r.w[1] = Lo64(mid);
        r.w[2] = Hi64(mid) + Hi64(p01) + Hi64(p10) + p11;
        return r;
    }

    bool FitsIn128() const { return w[2] == 0; }
    U128 Low128() const { return (U128(w[1]) << 64) | w[0]; }
    bool FitsIn96() const { return w[2] == 0 && (w[1] >> 32) == 0; }

    int BitLength() const {
        if (w[2] != 0) return 192 - __builtin_clzll(w[2]);
        return wide::BitLength(Low128());
    }

    friend UInt192 operator+(const UInt192& a, const UInt192& b) {
        UInt192 r;
        U128 s = U128(a.w[0]) + b.w[0];
        r.w[0] = Lo64(s);
        s = U128(a.w[1]) + b.w[1] + Hi64(s);
        r.w[1] = Lo64(s);
        r.w[2] = a.w[2] + b.w[2] + Hi64(s);
        return r;
    }

    // a - b for a >= b.
    friend UInt192 operator-(const UInt192& a, const UInt192& b) {
        UInt192 r;
        uint64_t borrow = 0;
        for (int i = 0; i < 3; ++i) {
            const uint64_t d = a.w[i] - b.w[i];
            const uint64_t nextBorrow = (a.w[i] < b.w[i]) || (d < borrow);
            r.w[i] = d - borrow;
            borrow = nextBorrow;
        }
        return r;
    }

    friend bool operator<(const UInt192& a, const UInt192& b) {
        for (int i = 2; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
        return false;
    }

    // this /= d, returning the remainder.
    uint64_t DivRem(uint64_t d) {
        uint64_t rem = 0;
        for (int i = 2; i >= 0; --i) w[i] = DivRem128By64(rem, w[i], d, rem);
        return rem;
    }
};

}  // namespace velmora::wide
