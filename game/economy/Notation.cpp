/*
 * Writes amounts in the two notations other than the classic one and holds the player's current
 * choice. Short takes an amount already reduced to thousands, while Long does its own reduction,
 * and both finish in Named or Scientific. They use the notation passed to them, not the current
 * one, so the caller has to read Current first.
 */
#include "game/economy/Notation.hpp"

#include "platform/Localization.hpp"
#include "platform/Preferences.hpp"
#include "runtime/Culture.hpp"

namespace velmora {

namespace {

// Price asks for this while it is being built, so a Price made before a change keeps its old
// ShortString.
Notation g_current = Notation::Classic;

constexpr const char* EnglishScale[] = {"", "K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No"};
constexpr const char* RussianScale[] = {"", "тыс.", "млн", "млрд", "трлн", "квадрлн", "квинтлн", "секстлн", "септлн", "октлн", "нонлн"};
// Counted from the English table but also used to index the Russian one, so both need the same
// length and order.
constexpr int ScaleCount = sizeof(EnglishScale) / sizeof(EnglishScale[0]);

bool Russian() { return CurrentLocalization().Language() == "Russian"; }

// Russian writes a decimal comma.
const Culture& Numbers() {
    static const Culture comma = [] {
        Culture c;
        c.Name = "ru";
        c.DecimalSeparator = ",";
        c.GroupSeparator = " ";
        return c;
    }();
    return Russian() ? comma : Culture::Invariant();
}

std::string Named(const Decimal& mantissa, int k) {
    const std::string number = mantissa.ToString("G29", Numbers());
    if (k <= 0) return number;
    if (k >= ScaleCount) return number + "e" + std::to_string(3 * k);
    return number + " " + (Russian() ? RussianScale[k] : EnglishScale[k]);
}

// `amount` as m.mm…e±x with `digits` fraction digits of m (1 ≤ |m| < 10).
std::string Scientific(const Decimal& amount, int digits) {
    const Decimal ten(10);
    Decimal m = Decimal::Abs(amount);
    int e = 0;
    while (m >= ten) {
        m /= ten;
        ++e;
    }
    // Rounding can bring m back up to 10: 999600 reaches 9.996 with e = 5, rounds to 10.00 at two
    // digits and needs the extra division to become "1.00e6".
    m = Decimal::Round(m, digits);
    if (m >= ten) {
        m /= ten;
        ++e;
    }
    std::string text = m.ToString("N" + std::to_string(digits), Culture::Invariant());
    return (amount.IsNegative() ? "-" : "") + text + "e" + std::to_string(e);
}

}  // namespace

Notation NumberNotation::Current() { return g_current; }
void NumberNotation::SetCurrent(Notation notation) { g_current = notation; }

void NumberNotation::Load() {
    const int64_t stored = CurrentPreferences().GetInt(Preference, 0);
    g_current = stored == 1 ? Notation::ShortNames : stored == 2 ? Notation::Scientific : Notation::Classic;
}

std::string NumberNotation::Short(const Decimal& b, int k, Notation notation) {
    if (notation == Notation::Scientific && k > 0) {
        Decimal value = b;
        for (int i = 0; i < k; ++i) value *= Decimal(1000);
        return Scientific(value, 2);
    }
    return Named(b, k);
}

std::string NumberNotation::Long(const Decimal& amount, Notation notation) {
    const Decimal thousand(1000);
    const Decimal whole = Decimal::Round(amount, 0);
    if (Decimal::Abs(whole) < thousand) return whole.ToString("G29", Culture::Invariant());
    if (notation == Notation::Scientific) return Scientific(whole, 4);
    Decimal m = whole;
    int k = 0;
    // Tests the unrounded quotient, so 999999 becomes 1000.00, is divided again and ends as 1 with
    // k = 2.
    while (Decimal::Abs(m) / thousand >= Decimal::One) {
        m = Decimal::Round(m / thousand, 2);
        ++k;
    }
    return Named(m, k);
}

}  // namespace velmora
