#include <cmath>
#include <limits>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "runtime/Culture.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

Decimal Engine::SafeSum(Decimal value, Decimal add) {
    try {
        return value + add;
    } catch (const OverflowError&) {
        return Decimal::MaxValue;  // also for a sum below the smallest decimal
    }
}

int64_t Engine::SafeSum(int64_t value, int64_t add) {
    int64_t sum;
    if (__builtin_add_overflow(value, add, &sum)) return std::numeric_limits<int64_t>::max();
    return sum;
}

Decimal Engine::CalcTotal() {
    Decimal total = Profile::Get(Data::Украдено);
    total = SafeSum(total, Profile::Get(Data::Откачено));
    total = SafeSum(total, Profile::Get(Data::Отжато));
    total = SafeSum(total, Profile::Get(Data::Фондовый_рынок_получено));
    total = SafeSum(total, Profile::Get(Data::Взятка));
    return total;
}

int64_t Engine::CalcLevel(Decimal value) {
    if (value < Decimal(1000000)) return 1;
    const double doublings = std::log(value.ToDouble() / 1000000.0) / std::log(2.0);
    return static_cast<int64_t>(std::trunc(doublings)) + 1;
}

std::string Engine::GetSignValue(Decimal value) {
    const std::string text = Decimal::Round(value, 3).ToString("G29", Culture::Current());
    return value >= Decimal::Zero ? "+" + text : text;
}

std::string Engine::GetSignValue(const Price& price) {
    // A small negative amount rounds to a Value of 0 but keeps its minus sign in the short text
    // (-0.4); it gets no "+" in front, which would read "+-0.4".
    const bool notNegative = price.Value >= Decimal::Zero && price.B() >= Decimal::Zero;
    return notNegative ? "+" + price.ShortString : price.ShortString;
}

}  // namespace velmora
