// Kickbacks: the one-second tick, the income cache and the offline income.
#include <exception>
#include <limits>

#include "game/economy/Extensions.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"

namespace velmora {

namespace {

const Decimal LongMax(std::numeric_limits<int64_t>::max());
const Decimal VipRollbackBonus = Decimal::FromParts(5, 0, 0, false, 1);  // 0.5
constexpr int OfflineThresholdSeconds = 10;

// The value clamped to low … high.
Decimal Clamp(const Decimal& value, int low, int high) {
    return Decimal::Min(Decimal::Max(value, Decimal(low)), Decimal(high));
}

}  // namespace

int32_t Engine::ProfileInt(Data data) {
    const Decimal value = Decimal::Truncate(Profile::Get(data));
    if (value > Decimal(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value < Decimal(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return value.ToInt32();
}

void Engine::ClearCache() {
    CachedIncomes.clear();
    CachedThiefValue = 0;
    CachedRollbackValue = 0;
    CachedThiefBonus = 0;
    CachedRollbackBonus = 0;
}

void Engine::UpdateCachedIncomes() {
    ClearCache();
    for (Data key : AllData()) {
        if (key >= Data::Split100) break;  // AllData is in ascending order
        const int32_t level = ProfileInt(key);
        Income income = Incomes::GetIncome(key, level);
        const Decimal count(level);
        // Sums that leave the decimal range cap instead of failing the load.
        auto add = [&count](const Decimal& sum, const Decimal& perLevel) {
            try {
                return Engine::SafeSum(sum, perLevel * count);
            } catch (const OverflowError&) {
                return Decimal::MaxValue;
            }
        };
        CachedThiefValue = add(CachedThiefValue, income.Thief.Value);
        CachedRollbackValue = add(CachedRollbackValue, income.Rollback.Value);
        CachedThiefBonus = add(CachedThiefBonus, income.ThiefBonus);
        CachedRollbackBonus = add(CachedRollbackBonus, income.RollbackBonus);
        CachedIncomes.insert_or_assign(key, std::move(income));
    }
}

Decimal Engine::CalcRollback(int64_t seconds) {
    try {
        Decimal rate = CachedRollbackValue;
        const Decimal now(TimeHelper::TimeSecondsUtc());
        if (now < Profile::Get(Data::Boost)) rate = rate * Decimal(BoostBonus);
        if (now < Profile::Get(Data::ChristmasTree)) rate = rate * Decimal(2);
        return Decimal(seconds) * rate;
    } catch (const OverflowError&) {
        return LongMax;
    }
}

Decimal Engine::CalcRollbackBonus() {
    Decimal bonus = CachedRollbackBonus;
    if (Profile::Get(Data::VIP) == Decimal::One) bonus = SafeSum(bonus, VipRollbackBonus);
    return Decimal::Round(bonus, 3);
}

Decimal Engine::CalcRollbackSum(int64_t seconds) {
    const Decimal r = CalcRollback(seconds);
    try {
        return r + Extensions::RoundToLong(r * CalcRollbackBonus());
    } catch (const OverflowError&) {
        return LongMax;  // r is at most the 64-bit maximum; only a huge bonus gets here
    }
}

void Engine::Rollback() {
    LocalTimeChecker();
    ++_rollback;
    Decimal amount;
    try {
        amount = Extensions::RoundToLong(CalcRollbackSum(1) *
                                         (Decimal::One - Profile::Get(Data::Коррупция) / Decimal(100)));
    } catch (const OverflowError&) {
        amount = LongMax;  // only a damaged (negative) corruption gets here
    }
    Profile::Inc(Data::Деньги, amount);
    Profile::Inc(Data::Откачено, amount);
    if (_rollback % CorruptionSpeed == 0) {
        Profile::Inc(Data::Коррупция, Decimal::One);
        Profile::Set(Data::Коррупция, Clamp(Profile::Get(Data::Коррупция), 0, GetMaxCorruption()));
    }
    if (_rollback % InflationSpeed == 0) {
        Profile::Inc(Data::Инфляция, Decimal::MinusOne);
        Profile::Set(Data::Инфляция, Clamp(Profile::Get(Data::Инфляция), 0, 100));
    }
    UpdateState();
    Schedule([this] { Rollback(); }, 1);
}

Decimal Engine::CalcRollbackOffline(int64_t t0, int64_t t1, int64_t c0, int64_t c1, Decimal r, int cmax) {
    const Decimal hundred(100);
    const Decimal span = Decimal(t1) - Decimal(t0);
    const Decimal d = (Decimal(c1) - Decimal(c0)) / hundred;
    Decimal a;
    if (c1 == cmax) {
        a = (Decimal::One - Decimal(cmax) / hundred) * r * span;  // the whole absence at the capped rate
    } else {
        // Only the growth of corruption during the absence counts, at its mean.
        a = r * (Decimal::One - Decimal::FromParts(5, 0, 0, false, 1) * d) * span;
    }
    return Decimal::Round(a, 0);
}

void Engine::CreditOffline(int64_t corruption, int maxCorruption) {
    const Decimal last = Profile::Get(Data::Время);
    const Decimal elapsed = Decimal(TimeHelper::TimeSecondsUtc()) - last;
    if (elapsed <= OfflineThresholdSeconds) return;
    // The saved corruption: Load stores the new one only after this step.
    const int64_t savedCorruption = Decimal::Truncate(Profile::Get(Data::Коррупция)).ToInt32();
    Decimal value = CalcRollbackOffline(Decimal::Truncate(last).ToInt64(), TimeHelper::TimeSecondsUtc(), savedCorruption,
                                        corruption, CalcRollbackSum(1), maxCorruption);
    // A boost or a party that ran out during the absence paid double up to its end; one still
    // running is already in the rate, one that ended before the absence adds nothing. One that
    // ends at this very second is no longer in the rate (it runs while now < end), so it counts
    // as ran out: otherwise its whole doubling would be lost.
    for (Data multiplier : {Data::Boost, Data::ChristmasTree}) {
        const Decimal end(Decimal::Truncate(Profile::Get(multiplier)).ToInt64());
        if (end > last && end <= Decimal(TimeHelper::TimeSecondsUtc()))
            value = value + Decimal(2 - 1) * value * ((end - last) / elapsed);
    }
    Profile::Inc(Data::Деньги, value);
    Profile::Inc(Data::Откачено, value);
}

}  // namespace velmora
