// The bribe: a visit asked for, then collected within five minutes of it.
#include <cstdint>
#include <limits>
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Label.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {
const Decimal Share = Decimal::FromParts(5, 0, 0, false, 3);  // 0.005 of the all-time earnings

// Seconds from now to the visit; capped, so a damaged time stamp reads as far away.
Decimal UntilVisit() {
    // Positive before the visit, negative once it has passed.
    return Engine::SafeSum(Profile::Get(Data::Время_взятки), Decimal(-TimeHelper::TimeSecondsUtc()));
}

bool Pending() { return Profile::Get(Data::Взятка_предложена) == Decimal::One; }
}  // namespace

// One button serves both halves: a press with no visit pending arranges one, and the next press
// tries to collect it. Both paths end in BribeUpdate, so the button and the timer follow the new
// state at once.
void Engine::Bribe() {
    if (Pending()) {
        // The window is symmetric: with 300 s, a press 200 s early or 200 s late pays, and one 400
        // s late finds nobody.
        if (Decimal::Abs(UntilVisit()) <= Decimal(DeltaSeconds)) {
            const int32_t r = CRandom::GetRandom(1000, 2500);
            const Price price = [r] {
                try {
                    Decimal v = Share * CalcTotal();
                    const Decimal max(BribeMax);
                    // Only a quarter of what exceeds BribeMax counts: BribeMax + 400 becomes
                    // BribeMax + 100.
                    if (v > max) v = max + (v - max) / Decimal(4);
                    // With a total of 1,000,000 v is 5,000, and r = 2000 pays 100,000.
                    return Price(Decimal(r) * v / Decimal(100));
                } catch (const OverflowError&) {
                    return Price(Decimal(std::numeric_limits<int64_t>::max()));
                }
            }();
            Profile::Inc(Data::Деньги, price.Value);
            Profile::Inc(Data::Взятка, price.Value);
            ShowComment(Incomes::GetIncome(Data::Взятка));
            FillComment({price.ShortString});
            UpdateState();
        } else {
            ShowComment("%Никого_нет%");
        }
        // Cleared on a missed visit too, so the next press arranges a new one.
        Profile::Set(Data::Взятка_предложена, Decimal::Zero);
        if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
    } else {
        // Six to twelve hours, in seconds.
        const int64_t delay = CRandom::GetRandom(21600, 43200);
        Profile::Set(Data::Время_взятки, Decimal(TimeHelper::TimeSecondsUtc() + delay));
        Profile::Set(Data::Взятка_предложена, Decimal::One);
        ShowComment(Incomes::GetIncome(Data::Взятка_предложена));
        if (AudioPlayer != nullptr) AudioPlayer->PlayBuy();
    }
    BribeUpdate();
}

// With nothing pending only the timer is blanked; the button keeps the state it had.
void Engine::BribeUpdate() {
    if (!Pending()) {
        if (BribeTimer != nullptr) Extensions::SetText(*BribeTimer, "");
        return;
    }
    // Early visits wait; from 300 s before the visit on, and however late, the door is open.
    if (BribeButton != nullptr) BribeButton->SetEnabled(UntilVisit() <= Decimal(DeltaSeconds));
    if (BribeTimer != nullptr) Extensions::SetText(*BribeTimer, GetBribeTimer());
}

// Empty from the moment of the visit on, although the button stays enabled after it.
std::string Engine::GetBribeTimer() {
    const Decimal left = Decimal::Max(Decimal::Zero, UntilVisit());
    if (left == Decimal::Zero) return {};
    return FormatTimer(left);
}

}  // namespace velmora
