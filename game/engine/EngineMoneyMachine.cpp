// The money-printing machine: a batch sent to print comes out six seconds later worth sixty
// taps of theft at the inflation of that moment.
#include <limits>
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

const Decimal LongMax(std::numeric_limits<int64_t>::max());
const Decimal Hundred(100);

}  // namespace

void Engine::MoneyMachineUpdate() {
    // _time starts at the earliest date, so the bar is full and the buttons open at start.
    const float x = static_cast<float>((CurrentClock().LocalNow() - _time).TotalSeconds()) / MoneyMachineDelay;
    if (MoneyMachineLoader != nullptr) MoneyMachineLoader->FillAmount = x;
    const bool loaded = x >= 1;
    if (BuyMoneyMachineButton != nullptr) BuyMoneyMachineButton->SetEnabled(loaded);
    if (MoneyMachineButton != nullptr) MoneyMachineButton->SetEnabled(loaded);
}

bool Engine::MoneyMachineReady() const {
    return Profile::Get(Data::Денежный_печатный_станок) == Decimal::One &&
           CurrentClock().LocalNow() - _time >= TimeSpan::FromSeconds(MoneyMachineDelay);
}

void Engine::PrintMoney() {
    if (!MoneyMachineReady()) return;
    // At or above 100 % a batch would bring nothing or take money away.
    if (Profile::Get(Data::Инфляция) >= Hundred || GetClicks() > CaptchaMax) return;
    ShowComment("%Отправлено_на_печать%");
    Schedule([this] { Print(); }, MoneyMachineDelay);
    if (AudioPlayer != nullptr) AudioPlayer->PlayMoneyMachine();
    _time = CurrentClock().LocalNow();
}

void Engine::Print() {
    Decimal amount;
    try {
        amount = Extensions::RoundToLong(
            Decimal(MoneyMachineRate) * (CalcThiefSum() * (Decimal::One - Profile::Get(Data::Инфляция) / Hundred)));
    } catch (const OverflowError&) {
        amount = LongMax;
    }
    const Price price(amount);
    // The translation is the format; one that does not fit the amount is shown as it is.
    const std::string format = Extensions::Localize("%Напечатано%");
    std::string message;
    try {
        message = Format(format, {price.ShortString});
    } catch (const FormatError& e) {
        DebugLog::Warning(std::string("Engine: the print message is not a format: ") + e.what());
        message = format;
    }
    Profile::Inc(Data::Деньги, price.Value);
    Profile::Inc(Data::Украдено, price.Value);
    // A batch counts as sixty taps: every multiple of the taps per point that it passes
    // raises inflation by one, up to 100.
    const Decimal taps = SafeSum(Profile::Get(Data::Кликер), Profile::Get(Data::Напечатано));
    const Decimal perPoint(GetClicksPerInflation());
    for (int i = 1; i <= MoneyMachineRate; ++i) {
        if (SafeSum(taps, Decimal(i)) % perPoint == Decimal::Zero && Profile::Get(Data::Инфляция) < Hundred)
            Profile::Inc(Data::Инфляция, Decimal::One);
    }
    Profile::Inc(Data::Напечатано, Decimal(MoneyMachineRate));
    ShowComment(message);
    UpdateState();
    CaptchaInc(CaptchaPrintTaps);
}

}  // namespace velmora
