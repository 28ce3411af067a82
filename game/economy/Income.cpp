/*
 * Builds one catalogue entry and later scales its price. Amounts arrive in thousands and are
 * stored in units, and the texts are localization keys derived from the entry's Data name. Update
 * multiplies the stored price in place, so repeated calls compound.
 */
#include "game/economy/Income.hpp"

#include <cmath>

#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// Thousands to units in 64 bits, wrapping like the original (no catalogue amount comes near).
Decimal Thousands(int64_t amount) {
    // Multiplied as unsigned because signed overflow is undefined; 25 becomes 25000, and a
    // negative amount keeps its sign through the cast back.
    return Decimal(static_cast<long long>(static_cast<uint64_t>(amount) * 1000u));
}

}  // namespace

// A positive bonus displaces the flat amount: thief 5 gives Thief 5000 with bonus 0, but Thief 0
// with bonus 0.1. A negative bonus counts as none.
Income::Income(velmora::Data data, int64_t price, int64_t thief, int64_t rollback, Decimal thiefBonus,
               Decimal rollbackBonus, int32_t commentsCount, Decimal grade, int32_t limit)
    : Data(data),
      Price(Thousands(price)),
      Thief(thiefBonus > Decimal::Zero ? Decimal::Zero : Thousands(thief)),
      ThiefBonus(thiefBonus > Decimal::Zero ? thiefBonus : Decimal::Zero),
      Rollback(rollbackBonus > Decimal::Zero ? Decimal::Zero : Thousands(rollback)),
      RollbackBonus(rollbackBonus > Decimal::Zero ? rollbackBonus : Decimal::Zero),
      Description(GetDescription(data, 0)),
      Grade(grade),
      Limit(limit) {
    for (int32_t i = 1; i <= commentsCount; ++i) Comments.push_back(GetDescription(data, i));
}

Income::Income(velmora::Data data, int64_t price, int64_t thief, int64_t rollback, int32_t commentsCount,
               Decimal grade, int32_t limit)
    : Income(data, price, thief, rollback, Decimal::Zero, Decimal::Zero, commentsCount, grade, limit) {}

void Income::Update(int32_t level) {
    // The exponent is a single-precision product widened to double, as the game always had it.
    const float exponent = static_cast<float>(level) * 0.25f;
    // With Grade 16 and level 2 the exponent is 0.5 and the factor 4, so a price of 1000 becomes
    // 4000; level 0 leaves it unchanged.
    const double factor = std::pow(Grade.ToDouble(), static_cast<double>(exponent));
    try {
        Price = velmora::Price(Decimal::FromDouble(factor) * Price.Value);
    } catch (const OverflowError&) {
        Price = velmora::Price(Decimal::MaxValue);
    }
}

std::string Income::GetDescription(velmora::Data data, int32_t index) {
    return "%" + DataName(data) + std::to_string(index) + "%";
}

}  // namespace velmora
