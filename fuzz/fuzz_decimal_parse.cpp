// Arbitrary bytes as decimal text (two values when a '|' splits them): Parse may refuse them only
// with FormatError or OverflowError; whatever parses must print and parse back to the same value
// and scale, in the invariant culture and in a culture with "," as decimal separator, and the
// operations on the parsed values may fail only with OverflowError or DivideByZeroError.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/Decimal.hpp"

using namespace velmora;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireSame(const Decimal& a, const Decimal& b) { Require(a == b && a.Scale() == b.Scale()); }

void RequireRoundTrip(const Decimal& d) {
    static const Culture comma = [] {
        Culture c;
        c.Name = "comma";
        c.DecimalSeparator = ",";
        c.GroupSeparator = ".";
        return c;
    }();
    RequireSame(Decimal::Parse(d.ToString()), d);
    RequireSame(Decimal::Parse(d.ToString(comma), comma), d);
    // G29 drops trailing zeros only; N0 is the value rounded half away from zero.
    const std::string g29 = d.ToString("G29");
    if (g29.find('E') == std::string::npos) Require(Decimal::Parse(g29) == d);
    const Decimal n0 = Decimal::Parse(d.ToString("N0"));
    Require(Decimal::Abs(n0 - d) <= Decimal(1) / Decimal(2));
}

template <typename F>
void Try(F&& f) {
    try {
        f();
    } catch (const OverflowError&) {
    } catch (const DivideByZeroError&) {
    }
}

bool ParseOrRefuse(std::string_view text, Decimal& out) {
    try {
        out = Decimal::Parse(text);
        return true;
    } catch (const FormatError&) {
    } catch (const OverflowError&) {
    }
    Decimal untouched = Decimal(7);
    Require(!Decimal::TryParse(text, untouched) && untouched == Decimal(7));
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t bar = input.find('|');
    Decimal a, b = Decimal(3);
    if (!ParseOrRefuse(input.substr(0, bar), a)) return 0;
    if (bar != std::string_view::npos && !ParseOrRefuse(input.substr(bar + 1), b)) return 0;
    RequireRoundTrip(a);

    // Sum and product do not depend on the order; every result prints and parses back.
    Try([&] {
        const Decimal sum = a + b;
        RequireSame(sum, b + a);
        RequireRoundTrip(sum);
    });
    Try([&] {
        const Decimal product = a * b;
        RequireSame(product, b * a);
        RequireRoundTrip(product);
    });
    Try([&] { RequireRoundTrip(a / b); });
    Try([&] { RequireRoundTrip(b / a); });
    Try([&] { RequireRoundTrip(a % b); });
    Try([&] { RequireRoundTrip(a - b); });
    Try([&] {
        const Decimal rounded = Decimal::Round(a, static_cast<int>(size % 29));
        Require(rounded.Scale() <= a.Scale());
        RequireRoundTrip(rounded);
    });
    Try([&] { RequireRoundTrip(Decimal::FromDouble(a.ToDouble())); });
    Try([&] { (void)a.ToInt64(); });
    Require(Decimal::Compare(a, b) == -Decimal::Compare(b, a));
    Require((a == b) == (a.Hash() == b.Hash()) || !(a == b));
    return 0;
}
