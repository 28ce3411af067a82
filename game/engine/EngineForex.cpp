// Forex trading: a double-or-nothing ladder with a two-hour pause between steps.
#include <cstdint>
#include <limits>
#include <string>

#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {
Decimal TradeStep() { return Profile::Get(Data::Фондовый_рынок_уровень); }
Decimal TradeStake() { return Profile::Get(Data::Фондовый_рынок_ставка); }

// Seconds since the last step, held to the 64-bit range (a damaged time stamp).
int64_t SinceLastStep() {
    const Decimal since = Engine::SafeSum(Decimal(TimeHelper::TimeSecondsUtc()),
                                          -Profile::Get(Data::Фондовый_рынок_время));
    const Decimal low(std::numeric_limits<int64_t>::min());
    const Decimal high(std::numeric_limits<int64_t>::max());
    return Decimal::Truncate(Decimal::Min(high, Decimal::Max(low, since))).ToInt64();
}

bool PauseOver() { return SinceLastStep() > Engine::ForexTimeoutSeconds - 1; }

void Draw(int chance) {
    Profile::Set(Data::Фондовый_рынок_вероятность, CRandom::Chance(chance) ? Decimal::One : Decimal::Zero);
}

void SetPlain(Label* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

void SetEnabled(GameButton* button, bool value) {
    if (button != nullptr) button->SetEnabled(value);
}
}  // namespace

Price Engine::CalcForexBet() {
    try {
        Decimal b = Decimal::Min(Profile::Get(Data::Деньги), CalcTotal() / Decimal(200));
        b = Decimal::Max(Decimal(ForexMinBet), b);
        const Decimal max(ForexMaxBet);
        if (b > max) b = max + (b - max) / Decimal(4);
        return Price(b);
    } catch (const OverflowError&) {
        return Price(Decimal(std::numeric_limits<int64_t>::max()));
    }
}

int Engine::CalcForexChance() {
    const Decimal level = TradeStep();
    // Steps past the table, and a negative step of a damaged profile, get the last odds.
    if (level >= Decimal(static_cast<int>(Chances.size())) || level <= Decimal::MinusOne) return 50;
    return Chances[static_cast<size_t>(level.ToInt32())];
}

void Engine::ForexStartTrade() {
    const Price bet = CalcForexBet();
    // The start button is off while a trade runs or the balance is short; a press that comes
    // anyway would lose the running stake or run the balance below zero.
    if (TradeStep() != Decimal::Zero || Profile::Get(Data::Деньги) < bet.Value) return;
    Profile::Inc(Data::Деньги, -bet.Value);
    Profile::Set(Data::Фондовый_рынок_ставка, bet.Value);
    Profile::Set(Data::Фондовый_рынок_уровень, Decimal::One);
    Draw(CalcForexChance());
    Profile::Set(Data::Фондовый_рынок_время, Decimal(TimeHelper::TimeSecondsUtc()));
    UpdateState();
    ShowComment("%Начать_игру_на_Forex1%");
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
}

void Engine::ForexContinueTrade() {
    // Off during the pause and without a trade: an early step would skip the wait, and one
    // without a trade would bet a stake already lost or paid.
    if (TradeStep() == Decimal::Zero || !PauseOver()) return;
    Profile::Inc(Data::Фондовый_рынок_уровень, Decimal::One);
    std::string message;
    if (Profile::Get(Data::Фондовый_рынок_вероятность) == Decimal::One) {
        Profile::Set(Data::Фондовый_рынок_ставка, SafeSum(TradeStake(), TradeStake()));
        Draw(CalcForexChance());
        message = "%Продолжить_игру_на_Forex1%";
    } else {
        Profile::Set(Data::Фондовый_рынок_уровень, Decimal::Zero);
        message = "%Продолжить_игру_на_Forex2%";
    }
    ShowComment(message);
    Profile::Set(Data::Фондовый_рынок_время, Decimal(TimeHelper::TimeSecondsUtc()));
    UpdateState();
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
}

void Engine::ForexStopTrade() {
    // As for a continue: without a trade the stored stake was lost or paid already.
    if (TradeStep() == Decimal::Zero || !PauseOver()) return;
    const Decimal stake = TradeStake();
    Profile::Inc(Data::Деньги, stake);
    Profile::Inc(Data::Фондовый_рынок_получено, stake);
    Profile::Set(Data::Фондовый_рынок_уровень, Decimal::Zero);
    Profile::Set(Data::Фондовый_рынок_время, Decimal(TimeHelper::TimeSecondsUtc()));
    UpdateState();
    ShowComment("%Завершить_игру_на_Forex1%");
    FillComment({Price(stake).ShortString});
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
}

void Engine::ForexUpdate() {
    const int64_t elapsed = SinceLastStep();
    const bool trading = TradeStep() != Decimal::Zero;
    // Continue and stop open only once the pause after the last step is over.
    const bool ready = trading && elapsed > ForexTimeoutSeconds - 1;
    SetEnabled(ForexStop, ready);
    SetEnabled(ForexPlay, ready);
    if (!trading) {
        const Price bet = CalcForexBet();
        SetEnabled(ForexStart, Profile::Get(Data::Деньги) >= bet.Value);
        SetPlain(ForexStartBet, bet.ShortString);
        SetPlain(ForexPlayBet, "-");
        SetPlain(ForexStopBet, "-");
    } else {
        SetEnabled(ForexStart, false);
        SetPlain(ForexStartBet, "-");
        SetPlain(ForexPlayBet, std::to_string(CalcForexChance()) + "%");
        SetPlain(ForexStopBet, "+" + Price(TradeStake()).ShortString);
    }
    const std::string timer = trading ? GetForexTimer(elapsed) : std::string();
    for (Label* label : ForexTimer) SetPlain(label, timer);
    const float fill = !trading || elapsed > ForexTimeoutSeconds
                           ? 0.0f
                           : static_cast<float>(elapsed) / static_cast<float>(ForexTimeoutSeconds);
    for (Sprite* bar : ForexProgress)
        if (bar != nullptr) bar->FillAmount = fill;
}

std::string Engine::GetForexTimer(int64_t timeSpan) {
    const Decimal left = Decimal::Max(Decimal::Zero, Decimal(ForexTimeoutSeconds) - Decimal(timeSpan));
    if (left == Decimal::Zero) return {};
    return FormatTimer(left);
}

}  // namespace velmora
