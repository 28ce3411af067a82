/*
 * Expands a composite format in one pass from left to right, copying literal text and replacing
 * each item with its argument's text. For an item, Format reads index, alignment and format, then
 * FormatArg::ToString picks the writer by the type held: Decimal's own formatter, IntegerToString,
 * or DoubleToString, which goes through ShortestText to LayOutShortest. The reading helpers share
 * the cursor pos by reference and leave it on the first character they did not take. Malformed
 * text ends in Fail, so a caller gets the whole text or an exception, not a partial result.
 */
#include "runtime/Format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// Caps from the original runtime; they also keep a damaged text from asking for a huge field.
constexpr size_t MaxIndex = 1'000'000;
constexpr size_t MaxAlignment = 1'000'000;
constexpr int MaxPrecision = 99;

// Being noreturn lets non-void functions end in a call to this without a return statement.
[[noreturn]] void Fail(const std::string& why) { throw FormatError("bad composite format: " + why); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A standard format "X" or "X<digits>": the letter, upper-cased, and the digit count (-1 if none).
struct StandardFormat {
    char letter = 0;
    int precision = -1;
};

StandardFormat ParseStandard(std::string_view format) {
    StandardFormat result;
    if (format.empty()) return result;
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) Fail("unknown format \"" + std::string(format) + "\"");
    result.letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    if (format.size() > 1) {
        int precision = 0;
        for (char d : format.substr(1)) {
            if (!IsDigit(d)) Fail("unknown format \"" + std::string(format) + "\"");
            precision = precision * 10 + (d - '0');
            // Checked after each digit, so the int reaches at most 999 before the throw, however
            // long the digit run is.
            if (precision > MaxPrecision) Fail("precision too large in \"" + std::string(format) + "\"");
        }
        result.precision = precision;
    }
    return result;
}

std::string GroupDigits(std::string_view digits, const Culture& culture) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * culture.GroupSeparator.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: "1234567" gets one at
        // i = 1 and i = 4. Excluding i = 0 keeps "123" from starting with one.
        if (i != 0 && (digits.size() - i) % 3 == 0) out += culture.GroupSeparator;
        out += digits[i];
    }
    return out;
}

std::string IntegerToString(int64_t value, std::string_view format, const Culture& culture) {
    // Negating in unsigned arithmetic gives INT64_MIN its magnitude 9223372036854775808, where a
    // signed negation would overflow.
    const uint64_t magnitude = value < 0 ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    const std::string sign = value < 0 ? culture.NegativeSign : "";
    const StandardFormat f = ParseStandard(format);
    switch (f.letter) {
        case 0:
            return sign + digits;
        case 'G':
            // "G" and "G0" write every digit; "G5" leaves the switch and fails.
            if (f.precision <= 0) return sign + digits;
            break;
        case 'D':
            // Zeros pad the digits alone, not counting the sign: -5 under "D3" gives "-005". The
            // cast to int matters, since a precision of -1 compared with a size_t would turn into
            // a huge number.
            if (f.precision > static_cast<int>(digits.size())) digits.insert(0, f.precision - digits.size(), '0');
            return sign + digits;
        case 'N': {
            const int fraction = f.precision < 0 ? 2 : f.precision;
            std::string text = sign + GroupDigits(digits, culture);
            if (fraction > 0) text += culture.DecimalSeparator + std::string(fraction, '0');
            return text;
        }
        default:
            break;
    }
    Fail("format \"" + std::string(format) + "\" is not supported for an integer");
}

// Lays out shortest round-trip digits as the original runtime's general form did: plain digits
// unless the number has more integer places than max(digit count, precisionLimit) or is below
// 0.0001, then "d.dddE+XX".
std::string LayOutShortest(const char* begin, const char* end, int precisionLimit, const Culture& culture) {
    // `begin..end` holds std::to_chars scientific output: "[-]d[.ddd]e±XX".
    std::string_view text(begin, static_cast<size_t>(end - begin));
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (IsDigit(c)) digits += c;
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // Places before the decimal point: 1.5e+02 has digits "15", exponent 2 and so three places,
    // written "150".
    const int integerPlaces = exponent + 1;
    std::string out = negative ? culture.NegativeSign : "";
    const int count = static_cast<int>(digits.size());
    // With a limit of 15, 1e+14 has 15 places and stays plain, while 1e+15 has 16 and becomes
    // "1E+15". A 16-digit integer stays plain because its digit count raises the limit. At the
    // small end 1e-04 gives -3 places and "0.0001"; 1e-05 gives "1E-05".
    if (integerPlaces > std::max(count, precisionLimit) || integerPlaces < -3) {
        out += digits[0];
        if (count > 1) out += culture.DecimalSeparator + digits.substr(1);
        const int absExponent = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (absExponent < 10) out += '0';
        out += std::to_string(absExponent);
    } else if (integerPlaces <= 0) {
        // The zeros after the point make up the negative places: 5e-02 has -1, so one zero goes
        // before the 5, giving "0.05".
        out += "0" + culture.DecimalSeparator + std::string(-integerPlaces, '0') + digits;
    } else if (integerPlaces >= count) {
        out += digits + std::string(integerPlaces - count, '0');
    } else {
        out += digits.substr(0, integerPlaces) + culture.DecimalSeparator + digits.substr(integerPlaces);
    }
    return out;
}

template <typename T>
std::string ShortestText(T value, int precisionLimit, const Culture& culture) {
    // NaN and the infinities must leave here: std::to_chars writes them without digits or an
    // exponent, which LayOutShortest relies on.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? culture.NegativeSign + "Infinity" : "Infinity";
    char buffer[64];
    // T picks the overload, so a float gets the shortest digits that identify it among floats. The
    // longest double text takes 24 characters, well within the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return LayOutShortest(buffer, result.ptr, precisionLimit, culture);
}

std::string DoubleToString(double value, std::string_view format, const Culture& culture) {
    const StandardFormat f = ParseStandard(format);
    if (f.letter == 0 || ((f.letter == 'G' || f.letter == 'R') && f.precision <= 0))
        return ShortestText(value, 15, culture);
    Fail("format \"" + std::string(format) + "\" is not supported for a double");
}

// Width in characters (UTF-8 code points), as the alignment counts them.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é" has
    // width 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The limit is exclusive and tested per digit, which also keeps value from wrapping. Without a
// digit at pos it returns 0, so callers check for one first.
size_t ReadNumber(std::string_view format, size_t& pos, size_t limit, const char* what) {
    size_t value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        value = value * 10 + static_cast<size_t>(format[pos++] - '0');
        if (value >= limit) Fail(std::string(what) + " too large");
    }
    return value;
}

void SkipSpaces(std::string_view format, size_t& pos) {
    while (pos < format.size() && format[pos] == ' ') ++pos;
}

}  // namespace

double FormatArg::FloatAsDouble(float value) {
    // The double nearest to the float's shortest text, so that "{0}" of 0.1f reads "0.1" and not
    // the float's exact binary value.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = 0;
    // A plain cast of 0.1f would give 0.10000000149011612; reading back the text "0.1" gives the
    // double 0.1.
    std::from_chars(buffer, written.ptr, result);
    return result;
}

std::string FormatArg::ToString(std::string_view format, const Culture& culture) const {
    // The case numbers are positions in FormatArg::Value; reordering that variant means reordering
    // these cases.
    switch (_value.index()) {
        case 0:
            return {};
        case 1: {
            if (!format.empty() && (format[0] == 'D' || format[0] == 'd'))
                Fail("format \"" + std::string(format) + "\" is not supported for a decimal");
            return std::get<Decimal>(_value).ToString(format, culture);
        }
        case 2:
            return IntegerToString(std::get<int64_t>(_value), format, culture);
        case 3:
            return DoubleToString(std::get<double>(_value), format, culture);
        default:
            return std::get<std::string>(_value);  // a string ignores its format
    }
}

std::string Format(const Culture& culture, std::string_view format, const FormatArgs& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t pos = 0;
    const size_t n = format.size();
    while (true) {
        // Literal text up to the next item.
        while (pos < n) {
            const char c = format[pos];
            if (c == '}') {
                if (pos + 1 < n && format[pos + 1] == '}') {
                    out += '}';
                    pos += 2;
                    continue;
                }
                Fail("unmatched '}'");
            }
            if (c == '{') {
                if (pos + 1 < n && format[pos + 1] == '{') {
                    out += '{';
                    pos += 2;
                    continue;
                }
                // Leaves pos on the '{', which tells an item apart from the end of the text below.
                break;
            }
            out += c;
            ++pos;
        }
        if (pos == n) return out;

        ++pos;  // the '{'
        if (pos == n || !IsDigit(format[pos])) Fail("an item needs an index");
        const size_t index = ReadNumber(format, pos, MaxIndex, "index");
        SkipSpaces(format, pos);
        size_t width = 0;
        bool leftAligned = false;
        if (pos < n && format[pos] == ',') {
            ++pos;
            SkipSpaces(format, pos);
            if (pos < n && format[pos] == '-') {
                leftAligned = true;
                ++pos;
            }
            if (pos == n || !IsDigit(format[pos])) Fail("an alignment needs digits");
            width = ReadNumber(format, pos, MaxAlignment, "alignment");
            SkipSpaces(format, pos);
        }
        std::string_view itemFormat;
        if (pos < n && format[pos] == ':') {
            const size_t start = ++pos;
            // The first '}' ends the item, so "}}" is no escape in here: "{0:N0}}}" is the item
            // "N0" followed by a literal '}'.
            while (pos < n && format[pos] != '}') {
                if (format[pos] == '{') Fail("'{' inside an item's format");
                ++pos;
            }
            itemFormat = format.substr(start, pos - start);
        }
        if (pos == n || format[pos] != '}') Fail("unmatched '{'");
        ++pos;
        // Must come before args[index], which does no bounds check of its own.
        if (index >= args.size()) Fail("index " + std::to_string(index) + " is not below the argument count");

        const std::string text = args[index].ToString(itemFormat, culture);
        const size_t length = CharacterCount(text);
        // Text wider than the field is kept whole; comparing first stops the unsigned subtraction
        // from wrapping. "{0,5}" of 42 gets three spaces.
        const size_t padding = width > length ? width - length : 0;
        if (!leftAligned) out.append(padding, ' ');
        out += text;
        if (leftAligned) out.append(padding, ' ');
    }
}

std::string Format(std::string_view format, const FormatArgs& args) {
    return Format(Culture::Current(), format, args);
}

// With the limit of 7, 1e7f reads "1E+07" here, while "{0}" in Format writes "10000000", as a
// FormatArg holds the float as a double and uses 15.
std::string FloatToString(float value) { return ShortestText(value, 7, Culture::Invariant()); }

}  // namespace velmora
