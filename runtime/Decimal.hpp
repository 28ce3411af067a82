#pragma once
// Exact decimal number: sign, 96-bit unsigned magnitude and a scale of 0 to 28 fraction digits.
// The value is ±M / 10^scale. The scale is part of the value (1.50 prints as "1.50") but
// equality, ordering and hashing ignore it (1.50 == 1.5). Every operation computes the exact
// result and, when it needs more than 96 bits or 28 fraction digits, drops digits on the right
// rounding half to even; a result that does not fit even at scale 0 throws OverflowError.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Culture.hpp"
#include "runtime/Errors.hpp"
#include "runtime/UInt96.hpp"

namespace velmora {

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;  // 0, scale 0
    constexpr Decimal(int v) : Decimal(static_cast<long long>(v)) {}
    constexpr Decimal(long v) : Decimal(static_cast<long long>(v)) {}
    constexpr Decimal(long long v) : _low(Magnitude(v)), _flags(v < 0 ? SignMask : 0) {}
    constexpr Decimal(unsigned v) : Decimal(static_cast<unsigned long long>(v)) {}
    constexpr Decimal(unsigned long v) : Decimal(static_cast<unsigned long long>(v)) {}
    constexpr Decimal(unsigned long long v) : _low(v) {}

    // Raw parts: magnitude = hi:mid:lo (96 bits), scale 0..28. Throws ArgumentOutOfRangeError
    // for a scale above 28.
    static Decimal FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative, int scale);

    // double -> decimal rounded to 15 significant digits (half to even), trailing zeros dropped;
    // NaN, infinities and |x| >= 2^96 throw OverflowError. float: the same with 7 digits.
    static Decimal FromDouble(double value);
    static Decimal FromFloat(float value);

    // Default number style: blanks around, leading or trailing sign, one decimal separator,
    // group separators after the first digit; the scale comes from the text. More than 28
    // fraction digits or 96 bits round half to even; out of range throws OverflowError;
    // anything else throws FormatError. Parse(text) uses the invariant culture.
    static Decimal Parse(std::string_view text);
    static Decimal Parse(std::string_view text, const Culture& culture);
    static bool TryParse(std::string_view text, Decimal& result,
                         const Culture& culture = Culture::Invariant());

    // General form, every stored digit, trailing zeros kept, never an exponent ("1.50").
    // ToString() uses the invariant culture.
    std::string ToString() const;
    std::string ToString(const Culture& culture) const;
    // Formats: "" or "G" (general form as above), "G29" (at most 29 significant digits,
    // trailing zeros removed, scientific below 0.0001), "N0" (group separators, no fraction,
    // half away from zero). Also "Gn" (n significant digits, half away from zero, scientific
    // from 10^n up) and "Nn" (n fraction digits; "N" is "N2"), n up to 99, lowercase letters
    // alike ("g" writes "e"). Any other format throws FormatError.
    std::string ToString(std::string_view format) const;
    std::string ToString(std::string_view format, const Culture& culture) const;

    // Conversions. Integer casts truncate toward zero and throw OverflowError out of range.
    int32_t ToInt32() const;
    int64_t ToInt64() const;
    double ToDouble() const;
    float ToFloat() const;

    // Half to even; never adds scale (Round(1.2, 2) keeps scale 1). digits 0..28.
    static Decimal Round(Decimal value, int digits = 0);
    // Scale 0 results.
    static Decimal Truncate(Decimal value);
    static Decimal Floor(Decimal value);
    static Decimal Ceiling(Decimal value);
    static Decimal Abs(Decimal value);
    // On equal values Max returns its first argument, Min its second.
    static Decimal Max(Decimal a, Decimal b);
    static Decimal Min(Decimal a, Decimal b);

    int Scale() const { return static_cast<int>((_flags >> 16) & 0xFF); }
    bool IsNegative() const { return (_flags & SignMask) != 0; }  // also true for -0
    bool IsZero() const { return (_low | _hi) == 0; }
    uint32_t Lo() const { return static_cast<uint32_t>(_low); }
    uint32_t Mid() const { return static_cast<uint32_t>(_low >> 32); }
    uint32_t Hi() const { return _hi; }

    Decimal operator-() const;
    Decimal operator+() const { return *this; }
    friend Decimal operator+(const Decimal& a, const Decimal& b) { return Add(a, b, false); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return Add(a, b, true); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) {
        // Inline for 64-bit factors whose product needs no rounding; the rest out of line.
        if ((a._hi | b._hi) == 0) {
            const wide::U128 p = wide::U128(a.Low64()) * b.Low64();
            const int scale = a.Scale() + b.Scale();
            if (p != 0 && p <= wide::Max96 && scale <= MaxScale)
                return Make(p, scale, ((a._flags ^ b._flags) & SignMask) != 0);
        }
        return Multiply(a, b);
    }
    friend Decimal operator/(const Decimal& a, const Decimal& b);  // DivideByZeroError on 0
    friend Decimal operator%(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

    // Value comparison; the scale and the sign of zero are ignored.
    static int Compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return Compare(a, b) <=> 0;
    }

    size_t Hash() const;  // equal values hash equally whatever their scale

    static const Decimal MaxValue;  //  79228162514264337593543950335
    static const Decimal MinValue;  // -79228162514264337593543950335
    static const Decimal Zero;
    static const Decimal One;
    static const Decimal MinusOne;

private:
    static constexpr uint32_t SignMask = 0x80000000u;
    static constexpr int ScaleShift = 16;

    constexpr Decimal(uint32_t lo, uint32_t mid, uint32_t hi, uint32_t flags)
        : _low((uint64_t(mid) << 32) | lo), _hi(hi), _flags(flags) {}
    constexpr Decimal(uint64_t low, uint32_t hi, uint32_t flags) : _low(low), _hi(hi), _flags(flags) {}

    wide::U128 Mag() const { return (wide::U128(_hi) << 64) | _low; }
    // magnitude <= 2^96 - 1 and scale <= 28 are the caller's promise.
    static Decimal Make(wide::U128 magnitude, uint32_t flags) {
        return Decimal(static_cast<uint64_t>(magnitude), static_cast<uint32_t>(magnitude >> 64), flags);
    }
    static Decimal Make(wide::U128 magnitude, int scale, bool negative) {
        return Make(magnitude, (negative ? SignMask : 0u) | (static_cast<uint32_t>(scale) << ScaleShift));
    }
    // The one rounding rule: the exact value exact / 10^scale (scale may exceed 28) brought to
    // 96 bits and at most 28 fraction digits, half to even; OverflowError if it cannot fit.
    static Decimal Normalize(const wide::UInt192& exact, int scale, bool negative);
    static Decimal AddSigned(const Decimal& a, const Decimal& b, bool negateB);
    static Decimal Multiply(const Decimal& a, const Decimal& b);
    uint64_t Low64() const { return _low; }

    // a + b (or a - b), inline for 64-bit magnitudes that stay 64-bit at the common scale (the
    // money values of the game); the rest out of line.
    static Decimal Add(const Decimal& a, const Decimal& b, bool negateB) {
        const uint32_t flagsB = b._flags ^ (negateB ? SignMask : 0u);
        if ((a._hi | b._hi) == 0) {
            uint64_t x = a._low;
            uint64_t y = b._low;
            uint32_t flags = a._flags;  // the larger scale, the first operand's sign
            bool aligned = ((a._flags ^ b._flags) & ~SignMask) == 0;  // same scale
            if (!aligned) {
                const int d = a.Scale() - b.Scale();
                if (d < 0 && d >= -19 && x <= wide::U64MaxDiv10[-d]) {
                    x *= wide::Pow10U64[-d];
                    flags = (a._flags & SignMask) | (b._flags & ~SignMask);
                    aligned = true;
                } else if (d > 0 && d <= 19 && y <= wide::U64MaxDiv10[d]) {
                    y *= wide::Pow10U64[d];
                    aligned = true;
                }
            }
            if (aligned) {
                if (((a._flags ^ flagsB) & SignMask) == 0) {
                    const uint64_t sum = x + y;
                    return Decimal(sum, sum < x ? 1u : 0u, flags);  // below 2^65: always fits
                }
                // A zero difference keeps the sign of the first operand (-1.5 + 1.5 is -0.0).
                return x >= y ? Decimal(x - y, 0, flags) : Decimal(y - x, 0, flags ^ SignMask);
            }
        }
        return AddSigned(a, b, negateB);
    }
    static constexpr unsigned long long Magnitude(long long v) {
        return v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    }

    uint64_t _low = 0;  // lo | mid << 32: the magnitude's low 64 bits
    uint32_t _hi = 0;
    uint32_t _flags = 0;  // bit 31: sign; bits 16..23: scale
};


}  // namespace velmora

template <>
struct std::hash<velmora::Decimal> {
    size_t operator()(const velmora::Decimal& d) const noexcept { return d.Hash(); }
};
