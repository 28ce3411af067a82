// Inflation and corruption: their caps, their drift while away and the fight against them.
#include <algorithm>

#include "game/economy/Extensions.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"

namespace velmora {

namespace {

// Two hours; a longer absence clears inflation altogether.
constexpr int OfflineInflationResetSeconds = 7200;
// One below the upper bound of 100 that the running tick in Rollback uses.
constexpr float OfflineInflationCeiling = 99;
// Points of corruption taken off by one fight.
constexpr int FightStep = 5;

bool HasDiploma() { return Profile::Get(Data::Диплом_ФМЮА) == Decimal::One; }

// Seconds since the last save, as the offline calculations take them.
Decimal Elapsed() { return Decimal(TimeHelper::TimeSecondsUtc()) - Profile::Get(Data::Время); }

}  // namespace

int Engine::GetClicksPerInflation() { return HasDiploma() ? 200 : 100; }

// The cap for both the running tick and the offline growth, so a value above it is cut at the next
// clamp.
int Engine::GetMaxCorruption() { return HasDiploma() ? 30 : 70; }

// Inflation falls by one point per InflationSpeed seconds away: at a speed of 100, 300 s take 40
// down to 37. The result is returned, not stored.
int64_t Engine::CalcInflationOffline() {
    const Decimal elapsed = Elapsed();
    if (elapsed > Decimal(OfflineInflationResetSeconds)) return 0;
    // Single precision, step by step, as the game always computed it.
    float x = static_cast<float>(ProfileInt(Data::Инфляция)) + elapsed.ToFloat() / -static_cast<float>(InflationSpeed);
    x = std::max(x, 0.0f);
    // Matters when the clock is behind the saved time: elapsed is then negative and the sum rises
    // instead of falling.
    x = std::min(x, OfflineInflationCeiling);
    return Extensions::RoundToLong(x);
}

// The opposite drift: corruption grows by one point per CorruptionSpeed seconds, with no reset
// after a long absence. The result is only returned, since CreditOffline still reads the saved
// value. A result equal to the cap makes CalcRollbackOffline use the capped rate.
int64_t Engine::CalcCorruptionOffline() {
    float x = Elapsed().ToFloat() / static_cast<float>(CorruptionSpeed) + static_cast<float>(ProfileInt(Data::Коррупция));
    x = std::min(x, static_cast<float>(GetMaxCorruption()));
    x = std::max(x, 0.0f);
    return Extensions::RoundToLong(x);
}

void Engine::FightCorruption() {
    const Decimal corruption = Profile::Get(Data::Коррупция);
    if (corruption <= Decimal::Zero) return;
    const Income income = Incomes::GetIncome(Data::Борьба_с_коррупцией, ProfileInt(Data::Борьба_с_коррупцией));
    const Decimal lowered = Decimal::Max(Decimal::Zero, corruption - Decimal(FightStep));
    // What was really taken off: at corruption 3 the step of 5 removes 3, and only 3 go to
    // CorruptionDefeated, the counter behind an achievement.
    const Decimal removed = corruption - lowered;
    Profile::Set(Data::Коррупция, Decimal::Max(Decimal::Zero, lowered));
    Profile::Inc(Data::CorruptionDefeated, removed);
    ShowComment(income);
    UpdateState();
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
    UpdateCorruptionButton();
}

void Engine::UpdateCorruptionButton() {
    if (CorruptionButton != nullptr) CorruptionButton->SetEnabled(Profile::Get(Data::Коррупция) != Decimal::Zero);
}

}  // namespace velmora
