#include "game/economy/Price.hpp"

#include "game/economy/Extensions.hpp"
#include "game/economy/Notation.hpp"
#include "runtime/Culture.hpp"

namespace velmora {

namespace {
const Decimal Thousand(1000);
const Decimal Int64Max(INT64_MAX);
}  // namespace

Price::Price(Decimal price) : Max(price >= Int64Max), _b(price), _k(0) {
    // The test is made on the unrounded quotient, so a mantissa rounding up to 1000.0 is
    // divided once more (999999 -> 1000.0 -> 1.0, "1kk").
    for (Decimal quotient = _b / Thousand; Decimal::Abs(quotient) >= Decimal::One;
         quotient = _b / Thousand) {
        _b = Decimal::Round(quotient, 1);
        ++_k;
    }
    Value = CalcValue();
    ShortString = GetShortString();
}

Decimal Price::CalcValue() const {
    Decimal value = _b;
    for (int32_t i = 0; i < _k; ++i) value *= Thousand;
    return Extensions::RoundToLong(value);
}

std::string Price::GetShortString() const {
    if (const Notation notation = NumberNotation::Current(); notation != Notation::Classic) return NumberNotation::Short(_b, _k, notation);
    return _b.ToString("G29", Culture::Current()) + std::string(static_cast<size_t>(_k), 'k');
}

}  // namespace velmora
