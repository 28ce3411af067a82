// Theft by tapping: the amount of one tap and the tap itself.
#include <limits>

#include "game/economy/Extensions.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/Clock.hpp"

namespace velmora {

namespace {

// Paid when the decimal arithmetic overflows, so that a tap still ends in an amount and not in an
// exception.
const Decimal LongMax(std::numeric_limits<int64_t>::max());
const Decimal BaseTheft(1000);
const Decimal VipTheftBonus = Decimal::FromParts(150, 0, 0, false, 2);  // 1.50
const Decimal NightTheftBonus(1);

}  // namespace

Decimal Engine::CalcTheft() {
    try {
        Decimal theft = BaseTheft + CachedThiefValue;
        // Data::Mask is compared as a time in seconds: the factor applies while the clock is below
        // it and ends at equality.
        if (Decimal(TimeHelper::TimeSecondsUtc()) < Profile::Get(Data::Mask)) theft = theft * Decimal(MaskBonus);
        return theft;
    } catch (const OverflowError&) {
        return LongMax;
    }
}

Decimal Engine::CalcTheftBonus() {
    Decimal bonus = CachedThiefBonus;
    if (Profile::Get(Data::VIP) == Decimal::One) bonus = SafeSum(bonus, VipTheftBonus);
    const int hour = CurrentClock().LocalNow().Hour();
    // Both ends count, so the bonus runs from 00:00 to 06:59 local time.
    if (hour >= 0 && hour <= 6) bonus = SafeSum(bonus, NightTheftBonus);
    return Decimal::Round(bonus, 3);
}

// The bonus is a share added to the theft, not a factor replacing it: a theft of 1500 with a bonus
// of 2.5 gives 1500 + 3750 = 5250.
Decimal Engine::CalcThiefSum() {
    try {
        const Decimal theft = CalcTheft();
        return theft + Extensions::RoundToLong(theft * CalcTheftBonus());
    } catch (const OverflowError&) {
        return LongMax;
    }
}

void Engine::Thief() {
    const Decimal hundred(100);
    // At or above 100 % a tap would bring nothing or take money away.
    if (Profile::Get(Data::Инфляция) >= hundred || GetClicks() > CaptchaMax) return;
    Decimal amount;
    try {
        // Inflation is a percentage taken off the sum: at 20, a sum of 5250 becomes 5250 * 0.8 =
        // 4200.
        amount = Extensions::RoundToLong(CalcThiefSum() * (Decimal::One - Profile::Get(Data::Инфляция) / hundred));
    } catch (const OverflowError&) {
        amount = LongMax;  // only a damaged (negative) inflation gets here
    }
    Profile::Inc(Data::Деньги, amount);
    Profile::Inc(Data::Украдено, amount);
    Profile::Inc(Data::Кликер, Decimal::One);
    // Read after the increment above, so this tap counts too; if GetClicksPerInflation gives 100,
    // inflation rises at totals of 100, 200 and so on.
    const Decimal taps = SafeSum(Profile::Get(Data::Кликер), Profile::Get(Data::Напечатано));
    if (taps % Decimal(GetClicksPerInflation()) == Decimal::Zero && Profile::Get(Data::Инфляция) < hundred)
        Profile::Inc(Data::Инфляция, Decimal::One);
    UpdateState();
    ShowComment(Incomes::GetIncome(Data::Воровство, ProfileInt(Data::Воровство)));
    CaptchaInc(1);
}

}  // namespace velmora
