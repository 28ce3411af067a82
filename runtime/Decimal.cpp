#include "runtime/Decimal.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace velmora {

using wide::DivRem128By64;
using wide::Hi64;
using wide::Lo64;
using wide::Max96;
using wide::Max96Div10;
using wide::Pow10;
using wide::U128;
using wide::UInt192;

constinit const Decimal Decimal::MaxValue{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u};
constinit const Decimal Decimal::MinValue{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, SignMask};
constinit const Decimal Decimal::Zero{};
constinit const Decimal Decimal::One{1};
constinit const Decimal Decimal::MinusOne{-1};

namespace {

// (2^96) / 10 rounded: what a magnitude that rounded up to 2^96 becomes one digit shorter.
constexpr U128 Max96PlusOneDiv10 = (Max96 / 10) + 1;

[[noreturn]] void ThrowOverflow() { throw OverflowError("Value was either too large or too small for a Decimal."); }

bool HalfEvenUp(U128 rem, U128 divisor, U128 quotient) {
    // rem < divisor < 2^127, so 2 * rem does not wrap.
    const U128 twice = rem * 2;
    return twice > divisor || (twice == divisor && (quotient & 1) != 0);
}

// The most digits m can take (m * 10^c <= Max96), at most 28.
int FittingDigits(U128 m) {
    // 1233 / 4096 is just below log10 2: this c fits, and at most one more might.
    int c = ((96 - wide::BitLength(m)) * 1233) >> 12;
    while (c < 28 && m <= Max96Div10[c + 1]) ++c;
    return c;
}

// Removes trailing zero digits while the scale allows.
void StripTrailingZeros(U128& m, int& scale) {
    if (m == 0) {
        scale = 0;
        return;
    }
    if (scale == 0 || !wide::DivisibleSmall<10>(m)) return;  // the common case
    uint32_t rem;
    while (scale >= 8 && wide::DivisibleSmall<100000000>(m)) {
        m = wide::DivRemSmall<100000000>(m, rem);
        scale -= 8;
    }
    if (scale >= 4 && wide::DivisibleSmall<10000>(m)) {
        m = wide::DivRemSmall<10000>(m, rem);
        scale -= 4;
    }
    if (scale >= 2 && wide::DivisibleSmall<100>(m)) {
        m = wide::DivRemSmall<100>(m, rem);
        scale -= 2;
    }
    if (scale >= 1 && wide::DivisibleSmall<10>(m)) {
        m = wide::DivRemSmall<10>(m, rem);
        scale -= 1;
    }
}

enum class RoundMode { HalfEven, Truncate, Floor, Ceiling };

// m / 10^digits rounded as asked; digits 1..28.
U128 DropDigits(U128 m, int digits, RoundMode mode, bool negative) {
    const U128 p = Pow10[digits];
    const U128 q = m / p;
    const U128 r = m - q * p;
    bool up = false;
    switch (mode) {
        case RoundMode::HalfEven: up = HalfEvenUp(r, p, q); break;
        case RoundMode::Truncate: break;
        case RoundMode::Floor: up = negative && r != 0; break;
        case RoundMode::Ceiling: up = !negative && r != 0; break;
    }
    return up ? q + 1 : q;
}

Decimal RoundTo(Decimal value, int scale, RoundMode mode) {
    if (value.Scale() <= scale) return value;
    const U128 mag = (U128(value.Hi()) << 64) | (uint64_t(value.Mid()) << 32) | value.Lo();
    const U128 m = DropDigits(mag, value.Scale() - scale, mode, value.IsNegative());
    return Decimal::FromParts(static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32),
                              static_cast<uint32_t>(m >> 64), value.IsNegative(), scale);
}

// Compares |a| / 10^sa with |b| / 10^sb.
int CompareMagnitudes(U128 a, int sa, U128 b, int sb) {
    if (sa < sb) {
        const int d = sb - sa;
        if (a > Max96Div10[d]) return 1;  // a * 10^d is beyond any 96-bit b
        a *= Pow10[d];
    } else if (sb < sa) {
        const int d = sa - sb;
        if (b > Max96Div10[d]) return -1;
        b *= Pow10[d];
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

struct Quotient {
    U128 q;
    int scale;
};

// a / b for a divisor below 2^64 and a natural scale n, in one 192 / 64-bit long division (two
// hardware divisions): the dividend is first scaled by as many digits as the quotient can take
// (one guess, then surplus digits dropped). false when the scaling would pass 10^28.
bool QuickQuotient(U128 a, uint64_t b, int n, Quotient& out) {
    const int natural = std::max(n, 0);
    // a / b < 2^(e+1), so 10^k with k = floor((97 - e) log10 2) + 1 leaves at most a few digits
    // beyond 96 bits, and the quotient below 2^102.
    const int e = wide::BitLength(a) - (64 - __builtin_clzll(b));
    const int k = std::max(std::min(Decimal::MaxScale - n, (((97 - e) * 1233) >> 12) + 1), natural - n);
    if (k > Decimal::MaxScale) return false;
    const UInt192 scaled = UInt192::Mul(a, Pow10[k]);
    if (scaled.w[2] >= b) ThrowOverflow();  // quotient of 2^128 or more, only at scale 0
    uint64_t r;
    const uint64_t qHi = DivRem128By64(scaled.w[2], scaled.w[1], b, r);
    const uint64_t qLo = DivRem128By64(r, scaled.w[0], b, r);
    U128 q = (U128(qHi) << 64) | qLo;
    int scale = n + k;

    uint32_t digit = 0;         // the last digit dropped
    bool stickyDigits = false;  // a nonzero digit dropped before it
    while (q > Max96) {
        if (scale == 0) ThrowOverflow();
        stickyDigits |= digit != 0;
        q = wide::DivRemSmall<10>(q, digit);
        --scale;
    }
    if (r == 0 && digit == 0 && !stickyDigits) {
        // Exact: at the natural scale when the added digits are all zeros, trailing zeros kept.
        const int added = scale - natural;
        if (added == 0 || q % Pow10[added] == 0) {
            out = {q / Pow10[added], natural};
            return true;
        }
    } else {
        const bool up = scale < n + k ? digit > 5 || (digit == 5 && (stickyDigits || r != 0 || (q & 1) != 0))
                                      : HalfEvenUp(r, b, q);
        if (up && ++q > Max96) {
            if (scale == 0) ThrowOverflow();
            q = Max96PlusOneDiv10;
            --scale;
        }
    }
    StripTrailingZeros(q, scale);
    out = {q, scale};
    return true;
}

}  // namespace

Decimal Decimal::FromParts(uint32_t lo, uint32_t mid, uint32_t hi, bool negative, int scale) {
    if (scale < 0 || scale > MaxScale)
        throw ArgumentOutOfRangeError("Decimal scale must be between 0 and 28.");
    return Decimal(lo, mid, hi, (negative ? SignMask : 0u) | (static_cast<uint32_t>(scale) << ScaleShift));
}

Decimal Decimal::Normalize(const UInt192& exact, int scale, bool negative) {
    if (exact.FitsIn96() && scale <= MaxScale) return Make(exact.Low128(), scale, negative);

    // The fewest digits to drop: enough for scale 28 and, from the bit length, a lower bound
    // for 96 bits (77/256 < log10 2); at most one more digit is found missing below.
    int drop = std::max(scale - MaxScale, 0);
    const int bits = exact.BitLength();
    if (bits > 96) drop = std::max(drop, (((bits - 97) * 77) >> 8) + 1);

    UInt192 q = exact;
    bool sticky = false;  // a nonzero digit below the last divisor
    int last = drop;
    while (last > 19) {
        sticky |= q.DivRem(wide::Pow10U64[19]) != 0;
        last -= 19;
    }
    uint64_t lastDivisor = wide::Pow10U64[last];
    uint64_t rem = q.DivRem(lastDivisor);
    while (!q.FitsIn96()) {
        sticky |= rem != 0;
        lastDivisor = 10;
        rem = q.DivRem(10);
        ++drop;
    }
    if (drop > scale) ThrowOverflow();

    U128 m = q.Low128();
    const uint64_t half = lastDivisor / 2;
    if (rem > half || (rem == half && (sticky || (m & 1) != 0))) {
        if (++m > Max96) {
            if (++drop > scale) ThrowOverflow();
            m = Max96PlusOneDiv10;
        }
    }
    return Make(m, scale - drop, negative);
}

Decimal Decimal::AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
    const bool negA = a.IsNegative();
    const bool negB = b.IsNegative() != negateB;
    const int sa = a.Scale();
    const int sb = b.Scale();
    U128 ma = a.Mag();
    U128 mb = b.Mag();
    const int scale = std::max(sa, sb);

    // Fast path: both magnitudes at the common scale still fit 96 bits, so the exact sum fits
    // 128 bits.
    bool aligned = true;
    if (sa < sb) {
        if (ma <= Max96Div10[sb - sa]) ma *= Pow10[sb - sa];
        else aligned = false;
    } else if (sb < sa) {
        if (mb <= Max96Div10[sa - sb]) mb *= Pow10[sa - sb];
        else aligned = false;
    }
    if (aligned) {
        if (negA == negB) {
            const U128 sum = ma + mb;
            if (sum <= Max96) return Make(sum, scale, negA);
            return Normalize(UInt192::From(sum), scale, negA);
        }
        // A zero difference keeps the sign of the first operand (-1.5 + 1.5 is -0.0).
        if (ma >= mb) return Make(ma - mb, scale, negA);
        return Make(mb - ma, scale, negB);
    }

    const UInt192 wa = sa < sb ? UInt192::Mul(ma, Pow10[sb - sa]) : UInt192::From(ma);
    const UInt192 wb = sb < sa ? UInt192::Mul(mb, Pow10[sa - sb]) : UInt192::From(mb);
    if (negA == negB) return Normalize(wa + wb, scale, negA);
    if (wb < wa) return Normalize(wa - wb, scale, negA);
    return Normalize(wb - wa, scale, negB);  // unequal here: one side was beyond 96 bits
}

Decimal Decimal::operator-() const { return Decimal(_low, _hi, _flags ^ SignMask); }

Decimal Decimal::Multiply(const Decimal& a, const Decimal& b) {
    const bool negative = a.IsNegative() != b.IsNegative();
    const int scale = a.Scale() + b.Scale();
    const U128 ma = a.Mag();
    const U128 mb = b.Mag();
    const bool small32 = (ma >> 32) == 0 && (mb >> 32) == 0;

    if (ma == 0 || mb == 0) {
        // A zero product keeps its scale only when both factors are below 2^32.
        if (!small32 || scale > 47) return Decimal();
        return Make(0, std::min(scale, MaxScale), negative);
    }
    if ((ma >> 64) == 0 && (mb >> 64) == 0) {
        const U128 p = U128(Lo64(ma)) * Lo64(mb);
        if (p <= Max96 && scale <= MaxScale) return Make(p, scale, negative);
        // Beyond 19 dropped digits a 64-bit product is below one half: a plain 0.
        if (small32 && scale > 47) return Decimal();
        return Normalize(UInt192::From(p), scale, negative);
    }
    return Normalize(UInt192::Mul(ma, mb), scale, negative);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    const U128 divisor = b.Mag();
    if (divisor == 0) throw DivideByZeroError("Attempted to divide by zero.");
    const bool negative = a.IsNegative() != b.IsNegative();
    int scale = a.Scale() - b.Scale();
    const U128 dividend = a.Mag();
    if (dividend == 0) return Decimal::Make(0, std::max(scale, 0), negative);

    const bool divisor64 = (divisor >> 64) == 0;
    if (divisor64) {
        Quotient quick;
        if (QuickQuotient(dividend, Lo64(divisor), scale, quick)) return Decimal::Make(quick.q, quick.scale, negative);
    }

    // Long division in chunks of decimal digits: q, r = the quotient and remainder at `scale`.
    const int chunk = divisor64 ? 19 : 9;  // r * 10^chunk stays below 2^128
    U128 q, r;
    if (divisor64 && (dividend >> 64) == 0) {
        q = Lo64(dividend) / Lo64(divisor);
        r = Lo64(dividend) % Lo64(divisor);
    } else if (divisor64) {
        uint64_t rem;
        q = wide::DivRem(dividend, Lo64(divisor), rem);
        r = rem;
    } else {
        q = dividend / divisor;
        r = dividend - q * divisor;
    }
    // One step: c more quotient digits; q * 10^c must fit 96 bits.
    auto extend = [&](int c) {
        const uint64_t p = wide::Pow10U64[c];
        uint64_t digits;  // below 10^c
        if (divisor64) {
            const U128 t = U128(Lo64(r)) * p;
            uint64_t rem;
            digits = DivRem128By64(Hi64(t), Lo64(t), Lo64(divisor), rem);
            r = rem;
        } else {
            const U128 t = r * p;
            digits = static_cast<uint64_t>(t / divisor);
            r = t - digits * divisor;
        }
        q = q * p + digits;
    };

    // A negative natural scale must reach 0 whatever the remainder.
    while (scale < 0) {
        const int c = std::min(-scale, chunk);
        if (q > Max96Div10[c]) ThrowOverflow();
        extend(c);
        if (q > Max96) ThrowOverflow();
        scale += c;
    }
    if (r == 0) return Decimal::Make(q, scale, negative);  // exact: trailing zeros kept

    // Inexact: add digits while they fit, round the last, then strip trailing zeros.
    bool up = false;
    bool rounded = false;
    while (r != 0 && scale < Decimal::MaxScale) {
        const int c = std::min({Decimal::MaxScale - scale, chunk, FittingDigits(q)});
        if (c == 0) break;
        extend(c);
        if (q > Max96) {
            // One digit too many: keep c - 1 of them and round on the last.
            uint32_t digit;
            q = wide::DivRemSmall<10>(q, digit);
            up = digit > 5 || (digit == 5 && (r != 0 || (q & 1) != 0));
            scale += c - 1;
            rounded = true;
            break;
        }
        scale += c;
    }
    if (!rounded) up = r != 0 && HalfEvenUp(r, divisor, q);
    if (up && ++q > Max96) {
        if (scale == 0) ThrowOverflow();
        q = Max96PlusOneDiv10;
        --scale;
    }
    StripTrailingZeros(q, scale);
    return Decimal::Make(q, scale, negative);
}

Decimal operator%(const Decimal& a, const Decimal& b) {
    const U128 mb = b.Mag();
    if (mb == 0) throw DivideByZeroError("Attempted to divide by zero.");
    const U128 ma = a.Mag();
    if (ma == 0) return a;
    const int sa = a.Scale();
    const int sb = b.Scale();
    const int order = CompareMagnitudes(ma, sa, mb, sb);
    if (order < 0) return a;  // |a| < |b|: a itself
    const int scale = std::max(sa, sb);
    if (order == 0) return Decimal::Make(0, scale, a.IsNegative());
    // The remainder takes the sign of the dividend and the larger scale; it is below |b| and
    // |a|, so it fits 96 bits.
    U128 rem;
    if (sb >= sa) {
        // a * 10^(sb - sa) mod b, digit chunks at a time.
        rem = ma % mb;
        const int chunk = (mb >> 64) == 0 ? 19 : 9;
        for (int left = sb - sa; left > 0;) {
            const int c = std::min(left, chunk);
            rem = (rem * Pow10[c]) % mb;
            left -= c;
        }
    } else {
        rem = ma % (mb * Pow10[sa - sb]);  // |b| < |a| here, so b scaled up fits 96 bits
    }
    return Decimal::Make(rem, scale, a.IsNegative());
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    const bool za = a.IsZero();
    const bool zb = b.IsZero();
    if (za && zb) return 0;
    const bool negA = a.IsNegative() && !za;
    const bool negB = b.IsNegative() && !zb;
    if (negA != negB) return negA ? -1 : 1;
    const int order = CompareMagnitudes(a.Mag(), a.Scale(), b.Mag(), b.Scale());
    return negA ? -order : order;
}

size_t Decimal::Hash() const {
    U128 m = Mag();
    if (m == 0) return 0;
    int scale = Scale();
    StripTrailingZeros(m, scale);
    const uint64_t h = Lo64(m) * 0x9E3779B97F4A7C15ull ^ (Hi64(m) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full ^
                       (static_cast<uint64_t>(scale) << 1 | (IsNegative() ? 1u : 0u));
    return static_cast<size_t>(h ^ (h >> 29));
}

Decimal Decimal::Round(Decimal value, int digits) {
    if (digits < 0 || digits > MaxScale)
        throw ArgumentOutOfRangeError("Decimal rounding digits must be between 0 and 28.");
    return RoundTo(value, digits, RoundMode::HalfEven);
}

Decimal Decimal::Truncate(Decimal value) { return RoundTo(value, 0, RoundMode::Truncate); }
Decimal Decimal::Floor(Decimal value) { return RoundTo(value, 0, RoundMode::Floor); }
Decimal Decimal::Ceiling(Decimal value) { return RoundTo(value, 0, RoundMode::Ceiling); }
Decimal Decimal::Abs(Decimal value) { return Decimal(value._low, value._hi, value._flags & ~SignMask); }
Decimal Decimal::Max(Decimal a, Decimal b) { return Compare(a, b) >= 0 ? a : b; }
Decimal Decimal::Min(Decimal a, Decimal b) { return Compare(a, b) < 0 ? a : b; }

int64_t Decimal::ToInt64() const {
    U128 m = Mag();
    if (Scale() > 0) m /= Pow10[Scale()];
    constexpr U128 limit = U128(1) << 63;
    if (IsNegative()) {
        if (m > limit) ThrowOverflow();
        return static_cast<int64_t>(0 - static_cast<uint64_t>(m));
    }
    if (m >= limit) ThrowOverflow();
    return static_cast<int64_t>(m);
}

int32_t Decimal::ToInt32() const {
    const int64_t v = ToInt64();
    if (v < INT32_MIN || v > INT32_MAX) ThrowOverflow();
    return static_cast<int32_t>(v);
}

double Decimal::ToDouble() const {
    const U128 m = Mag();
    const int scale = Scale();
    double result;
    if ((m >> 53) == 0 && scale <= 22) {
        // Both operands exact, so the one division rounds correctly.
        static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        result = static_cast<double>(static_cast<uint64_t>(m)) / exact[scale];
    } else {
        const std::string text = Abs(*this).ToString();
        std::from_chars(text.data(), text.data() + text.size(), result);
    }
    return IsNegative() ? -result : result;
}

float Decimal::ToFloat() const { return static_cast<float>(ToDouble()); }

namespace {

// The doubles nearest to 10^0 .. 10^28.
constexpr double DoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                  1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

// Scales |value| (binary exponent exp) so its integer part has `digits` digits, rounds it half
// to even in double arithmetic and returns the integer and its decimal scale (negative: the
// integer still needs that many zeros). The arithmetic is the reference runtime's, so values
// near a tie round as they did there.
uint64_t ScaleToDigits(double value, int exp, int digits, int& power) {
    const double top = DoublePow10[digits];
    power = (digits - 1) - ((exp * 19728) >> 16);  // 19728 / 2^16 ~ log10 2
    if (power >= 0) {
        power = std::min(power, Decimal::MaxScale);
        value *= DoublePow10[power];
    } else if (power != -1 || value >= top) {
        value /= DoublePow10[-power];
    } else {
        power = 0;
    }
    if (value < top / 10 && power < Decimal::MaxScale) {
        value *= 10;
        ++power;
    }
    uint64_t mant = static_cast<uint64_t>(value);
    const double fraction = value - static_cast<double>(mant);
    if (fraction > 0.5 || (fraction == 0.5 && (mant & 1) != 0)) ++mant;
    return mant;
}

// At most digits - 1 trailing zeros go, as in the reference runtime: a mantissa that rounded
// up to 10^digits keeps one (0.01f is 0.010).
Decimal FromScaledInteger(uint64_t mant, int power, int digits, bool negative) {
    U128 m = mant;
    if (power < 0) {
        m *= Pow10[-power];
        power = 0;
    } else {
        int strippable = std::min(power, digits - 1);
        const int kept = power - strippable;
        StripTrailingZeros(m, strippable);
        power = strippable + kept;
    }
    return Decimal::FromParts(static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32),
                              static_cast<uint32_t>(m >> 64), negative, power);
}

}  // namespace

Decimal Decimal::FromDouble(double value) {
    const int exp = static_cast<int>((std::bit_cast<uint64_t>(value) >> 52) & 0x7FF) - 1022;
    if (exp < -94) return Decimal();  // below 10^-28 / 2 even after scaling
    if (exp > 96) throw OverflowError("Value was either too large or too small for a Decimal.");
    int power;
    const uint64_t mant = ScaleToDigits(std::fabs(value), exp, 15, power);
    if (mant == 0) return Decimal();
    return FromScaledInteger(mant, power, 15, value < 0);
}

Decimal Decimal::FromFloat(float value) {
    const int exp = static_cast<int>((std::bit_cast<uint32_t>(value) >> 23) & 0xFF) - 126;
    if (exp < -94) return Decimal();
    if (exp > 96) throw OverflowError("Value was either too large or too small for a Decimal.");
    int power;
    const uint64_t mant = ScaleToDigits(std::fabs(static_cast<double>(value)), exp, 7, power);
    if (mant == 0) return Decimal();
    return FromScaledInteger(mant, power, 7, value < 0);
}

}  // namespace velmora
