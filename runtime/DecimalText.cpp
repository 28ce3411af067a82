// Decimal text: parsing in the default number style and the "G", "Gn" and "Nn" formats.
#include <cstring>

#include "runtime/Decimal.hpp"

namespace velmora {

using wide::Max96;
using wide::Max96Div10;
using wide::U128;

namespace {

constexpr char TwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of v ending at `end` (none for 0) and returns where they start.
char* WriteDigits(U128 v, char* end) {
    while ((v >> 64) != 0) {  // at most twice below 2^96
        uint32_t chunk;
        v = wide::DivRemSmall<1000000000>(v, chunk);
        for (int i = 0; i < 4; ++i) {
            end -= 2;
            std::memcpy(end, TwoDigits + 2 * (chunk % 100), 2);
            chunk /= 100;
        }
        *--end = static_cast<char>('0' + chunk);
    }
    uint64_t low = static_cast<uint64_t>(v);
    while (low >= 100) {
        end -= 2;
        std::memcpy(end, TwoDigits + 2 * (low % 100), 2);
        low /= 100;
    }
    if (low >= 10) {
        end -= 2;
        std::memcpy(end, TwoDigits + 2 * low, 2);
    } else if (low > 0) {
        *--end = static_cast<char>('0' + low);
    }
    return end;
}

// The value as digits: 0.d[0]d[1]...d[count-1] x 10^point, no leading zeros.
struct Digits {
    char buffer[32];
    char* d;
    int count;
    int point;

    Digits(const Digits&) = delete;  // d points into buffer
    Digits(U128 magnitude, int scale) {
        char* end = buffer + sizeof buffer;
        d = WriteDigits(magnitude, end);
        count = static_cast<int>(end - d);
        point = count - scale;
    }

    char At(int i) const { return i >= 0 && i < count ? d[i] : '0'; }

    // Keeps `keep` digits, rounding half away from zero (the format rounding), and drops
    // trailing zeros; keep < 0 leaves zero.
    void RoundAway(int keep) {
        if (keep < count) {
            const bool up = keep >= 0 && d[keep] >= '5';
            count = keep < 0 ? 0 : keep;
            if (up) {
                int i = keep - 1;
                while (i >= 0 && d[i] == '9') --i;
                if (i < 0) {
                    d[0] = '1';
                    count = 1;
                    ++point;
                } else {
                    ++d[i];
                    count = i + 1;
                }
            }
        }
        while (count > 0 && d[count - 1] == '0') --count;
        if (count == 0) point = 0;
    }
};

std::string GeneralText(U128 magnitude, int scale, bool negative, const Culture& culture) {
    char buffer[32];
    char* end = buffer + sizeof buffer;
    const char* digits = WriteDigits(magnitude, end);
    const int count = static_cast<int>(end - digits);
    if (count == 0 && scale == 0) return "0";
    std::string out;
    out.reserve(static_cast<size_t>(count + scale) + 4);
    if (negative && count > 0) out += culture.NegativeSign;  // zero never shows a sign
    if (count <= scale) {
        out += '0';
        out += culture.DecimalSeparator;
        out.append(static_cast<size_t>(scale - count), '0');
        out.append(digits, static_cast<size_t>(count));
    } else {
        out.append(digits, static_cast<size_t>(count - scale));
        if (scale > 0) {
            out += culture.DecimalSeparator;
            out.append(digits + count - scale, static_cast<size_t>(scale));
        }
    }
    return out;
}

// "Gp": p significant digits, trailing zeros removed, scientific form when the exponent is
// below -5 or not below p.
std::string GeneralPrecisionText(Digits& x, bool negative, int precision, char exponentChar,
                                 const Culture& culture) {
    x.RoundAway(precision);
    if (x.count == 0) return "0";
    std::string out;
    if (negative) out += culture.NegativeSign;
    const bool scientific = x.point > precision || x.point < -3;
    if (scientific) {
        out += x.d[0];
        if (x.count > 1) {
            out += culture.DecimalSeparator;
            out.append(x.d + 1, static_cast<size_t>(x.count - 1));
        }
        const int exponent = x.point - 1;
        out += exponentChar;
        out += exponent < 0 ? culture.NegativeSign : std::string("+");
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (x.point > 0) {
        for (int i = 0; i < x.point; ++i) out += x.At(i);
        if (x.count > x.point) {
            out += culture.DecimalSeparator;
            out.append(x.d + x.point, static_cast<size_t>(x.count - x.point));
        }
    } else {
        out += '0';
        out += culture.DecimalSeparator;
        out.append(static_cast<size_t>(-x.point), '0');
        out.append(x.d, static_cast<size_t>(x.count));
    }
    return out;
}

// "Nk": group separators every three digits, k fraction digits, half away from zero.
std::string NumberText(Digits& x, bool negative, int fractionDigits, const Culture& culture) {
    x.RoundAway(x.point + fractionDigits);
    std::string out;
    if (negative && x.count > 0) out += culture.NegativeSign;
    if (x.point <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < x.point; ++i) {
            if (i > 0 && (x.point - i) % 3 == 0) out += culture.GroupSeparator;
            out += x.At(i);
        }
    }
    if (fractionDigits > 0) {
        out += culture.DecimalSeparator;
        for (int i = 0; i < fractionDigits; ++i) out += x.At(x.point + i);
    }
    return out;
}

enum class ParseStatus { Ok, Format, Overflow };

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class Scanner {
public:
    explicit Scanner(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}
    bool AtEnd() const { return _p == _end; }
    char Peek() const { return *_p; }
    void Skip() { ++_p; }
    bool Match(const std::string& s) {
        if (s.empty() || static_cast<size_t>(_end - _p) < s.size() || std::memcmp(_p, s.data(), s.size()) != 0)
            return false;
        _p += static_cast<std::ptrdiff_t>(s.size());
        return true;
    }
    // A sign at most once in the whole text: "+" or the culture's negative sign.
    bool MatchSign(const Culture& culture, bool& seen, bool& negative) {
        if (seen) return false;
        if (Match("+")) return seen = true;
        if (Match(culture.NegativeSign)) return seen = negative = true;
        return false;
    }

private:
    const char* _p;
    const char* _end;
};

ParseStatus ParseCore(std::string_view text, const Culture& culture, Decimal& result) {
    Scanner s(text);
    bool negative = false;
    bool signSeen = false;
    // Leading blanks, then a sign; a blank after the sign ends the number ("- 5" is no number).
    while (!s.AtEnd()) {
        if (!signSeen && IsBlank(s.Peek())) s.Skip();
        else if (!s.MatchSign(culture, signSeen, negative)) break;
    }

    // Significant digits (leading zeros dropped); point: where the decimal point falls.
    constexpr int Capacity = 32;  // more than the 29 digits a value can keep
    char digits[Capacity];
    int count = 0;
    int point = 0;
    bool nonZeroBeyond = false;
    bool anyDigit = false;
    bool fraction = false;
    while (!s.AtEnd()) {
        const char c = s.Peek();
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c != '0' || count > 0) {
                if (count < Capacity) digits[count++] = c;
                else if (c != '0') nonZeroBeyond = true;
                if (!fraction) ++point;
            } else if (fraction) {
                --point;
            }
            s.Skip();
        } else if (!fraction && s.Match(culture.DecimalSeparator)) {
            fraction = true;
        } else if (!anyDigit || fraction || !s.Match(culture.GroupSeparator)) {
            break;
        }
    }
    if (!anyDigit) return ParseStatus::Format;

    // Trailing blanks and a sign if none came before; trailing NULs are tolerated.
    while (!s.AtEnd()) {
        if (IsBlank(s.Peek())) s.Skip();
        else if (!s.MatchSign(culture, signSeen, negative)) break;
    }
    while (!s.AtEnd() && s.Peek() == '\0') s.Skip();
    if (!s.AtEnd()) return ParseStatus::Format;

    if (count == 0) {  // a zero keeps the scale of its text
        result = Decimal::FromParts(0, 0, 0, negative, std::min(std::max(-point, 0), Decimal::MaxScale));
        return ParseStatus::Ok;
    }
    if (point > 29) return ParseStatus::Overflow;

    // Take digits while the magnitude fits 96 bits and at most 28 fall after the point.
    U128 m = 0;
    int e = point;  // digits still to take before the point
    int i = 0;
    while (e > 0 || (i < count && e > -Decimal::MaxScale)) {
        const int digit = i < count ? digits[i] - '0' : 0;
        if (m > Max96Div10[1] || (m == Max96Div10[1] && digit > static_cast<int>(Max96 % 10))) break;
        m = m * 10 + static_cast<unsigned>(digit);
        if (i < count) ++i;
        --e;
    }
    // Round half to even on all the digits left.
    if (i < count) {
        const char next = digits[i];
        bool up = next > '5';
        if (next == '5') {
            bool tail = nonZeroBeyond;
            for (int j = i + 1; j < count && !tail; ++j) tail = digits[j] != '0';
            up = tail || (m & 1) != 0;
        }
        if (up && ++m > Max96) {
            m = Max96Div10[1] + 1;  // 2^96 one digit shorter, rounded
            ++e;
        }
    }
    if (e > 0) return ParseStatus::Overflow;
    if (e <= -(Decimal::MaxScale + 1)) {
        result = Decimal::FromParts(0, 0, 0, negative, Decimal::MaxScale);  // rounds to zero
        return ParseStatus::Ok;
    }
    result = Decimal::FromParts(static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32),
                                static_cast<uint32_t>(m >> 64), negative, -e);
    return ParseStatus::Ok;
}

}  // namespace

Decimal Decimal::Parse(std::string_view text) { return Parse(text, Culture::Invariant()); }

Decimal Decimal::Parse(std::string_view text, const Culture& culture) {
    Decimal result;
    switch (ParseCore(text, culture, result)) {
        case ParseStatus::Ok: return result;
        case ParseStatus::Overflow: throw OverflowError("Value was either too large or too small for a Decimal.");
        case ParseStatus::Format: break;
    }
    throw FormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

bool Decimal::TryParse(std::string_view text, Decimal& result, const Culture& culture) {
    Decimal parsed;
    if (ParseCore(text, culture, parsed) != ParseStatus::Ok) return false;
    result = parsed;
    return true;
}

std::string Decimal::ToString() const { return GeneralText(Mag(), Scale(), IsNegative(), Culture::Invariant()); }

std::string Decimal::ToString(const Culture& culture) const {
    return GeneralText(Mag(), Scale(), IsNegative(), culture);
}

std::string Decimal::ToString(std::string_view format) const { return ToString(format, Culture::Invariant()); }

std::string Decimal::ToString(std::string_view format, const Culture& culture) const {
    if (format.empty()) return ToString(culture);
    const char kind = format[0];
    // One or two precision digits may follow the letter.
    int precision = -1;
    if (format.size() > 1) {
        if (format.size() > 3) throw FormatError("Unknown decimal format \"" + std::string(format) + "\"");
        precision = 0;
        for (const char c : format.substr(1)) {
            if (c < '0' || c > '9') throw FormatError("Unknown decimal format \"" + std::string(format) + "\"");
            precision = precision * 10 + (c - '0');
        }
    }
    Digits digits(Mag(), Scale());
    switch (kind) {
        case 'G':
        case 'g':
            if (precision < 0) return ToString(culture);
            // G0 keeps every digit: a decimal never has more than 29.
            return GeneralPrecisionText(digits, IsNegative(), precision == 0 ? 29 : precision,
                                        kind == 'G' ? 'E' : 'e', culture);
        case 'N':
        case 'n':
            return NumberText(digits, IsNegative(), precision < 0 ? 2 : precision, culture);
        default:
            throw FormatError("Unknown decimal format \"" + std::string(format) + "\"");
    }
}

}  // namespace velmora
