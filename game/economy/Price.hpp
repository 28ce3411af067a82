#pragma once
// An amount reduced to a mantissa with at most one fraction digit and a count of thousands:
// 1234567 becomes 1.2 and 2, shown as "1.2kk", worth 1200000. Rewards and costs use `Value`,
// the reduced amount, never the amount given. Immutable once built.
#include <cstdint>
#include <string>

#include "runtime/Decimal.hpp"

namespace velmora {

class Price {
public:
    explicit Price(Decimal price);

    bool Max;                 // the amount given was at least 9223372036854775807
    Decimal Value;            // _b times 1000^_k, rounded to whole units
    std::string ShortString;  // _b in the "G29" form, then "k" _k times

    Decimal CalcValue() const;
    std::string GetShortString() const;

    Decimal B() const { return _b; }
    int32_t K() const { return _k; }

private:
    Decimal _b;   // below 1000 in absolute value once reduced
    int32_t _k;   // how often the amount was divided by 1000
};

}  // namespace velmora
