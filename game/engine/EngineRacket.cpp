// The racket: a lump sum out of business whenever its wait is over; the activity timers' text.
#include <cstdint>
#include <limits>
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/widgets/Label.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Format.hpp"

namespace velmora {

namespace {
const Decimal Share = Decimal::FromParts(5, 0, 0, false, 3);  // 0.005 of the all-time earnings
const Decimal UnlockTotal(1000000000);
}  // namespace

// The wait in seconds between two rackets. It can come out zero or negative when enough units are
// owned, and callers have to cope with that.
int Engine::CalcRacketTimeout() {
    const Decimal units = Profile::Get(Data::Таймаут_рэкета);
    try {
        // Each unit takes 288 seconds off: 5 units cut 28800 * 5 / 100 = 1440. A fraction of a
        // second is dropped.
        const Decimal cut = Decimal::Truncate(Decimal(28800) * units / Decimal(100));
        return (Decimal(RacketTimeoutSeconds) - cut).ToInt32();
    } catch (const OverflowError&) {
        // A count no purchase reaches (a damaged profile): the wait keeps the rule's direction.
        return units > Decimal::Zero ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
}

// Exactly one billion is still locked; the total has to exceed it.
bool Engine::RacketUnlocked(Decimal total) { return total > UnlockTotal; }

// The profile stores the time of the last racket, and the wait must be strictly exceeded. A stamp
// so far in the past that the difference overflows becomes the largest decimal and counts as
// ready.
bool Engine::RacketReady() {
    const Decimal since = SafeSum(Decimal(TimeHelper::TimeSecondsUtc()), -Profile::Get(Data::Рэкет));
    return since > Decimal(CalcRacketTimeout());
}

// The bonus in percent, five per unit: 3 units give 15. It feeds both the payout and the text
// shown after a racket.
Decimal Engine::CalcRacketBonus() {
    try {
        return Decimal(5) * Profile::Get(Data::Эффективность_рэкета);
    } catch (const OverflowError&) {
        return Decimal(std::numeric_limits<int64_t>::max());
    }
}

Price Engine::CalcRacketTotal() {
    try {
        // Total earnings of 2 billion give a share of 10 million before the caps below.
        Decimal v = Share * CalcTotal();
        const Decimal max1(RacketMax1);
        const Decimal max2(RacketMax2);
        // The caps are soft: only a quarter of the part above a threshold counts, so 400 over
        // RacketMax1 adds 100. The second step works on the already reduced amount.
        if (v > max1) v = max1 + (v - max1) / Decimal(4);
        if (v > max2) v = max2 + (v - max2) / Decimal(4);
        // The bonus is applied last, so the thresholds do not shrink it. A bonus of 15 turns 200
        // into 230.
        v = v + v * CalcRacketBonus() / Decimal(100);
        return Price(v);
    } catch (const OverflowError&) {
        return Price(Decimal(std::numeric_limits<int64_t>::max()));
    }
}

void Engine::Racket() {
    if (!RacketUnlocked(CalcTotal()) || !RacketReady()) return;
    const Decimal bonus = CalcRacketBonus();
    // The payout is fixed before the profile changes, because Отжато is part of CalcTotal and a
    // later call would give a larger sum.
    const Price price = CalcRacketTotal();
    Profile::Inc(Data::Деньги, price.Value);
    Profile::Inc(Data::Отжато, price.Value);
    // Restarts the wait. This has to precede UpdateState, which reads the stamp for the button and
    // the timer.
    Profile::Set(Data::Рэкет, Decimal(TimeHelper::TimeSecondsUtc()));
    Profile::Inc(Data::RacketPerformed, Decimal::One);
    UpdateState();
    // The comment is put up with its placeholders still open; FillComment then reads it back from
    // the label and fills them in.
    ShowComment("%Отжато%");
    const Decimal units = Profile::Get(Data::Таймаут_рэкета);
    FillComment({price.ShortString, bonus, SafeSum(units, units)});
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
}

std::string Engine::GetRacketTimer(float& progress) {
    // Set first, so every early return leaves the progress bar empty.
    progress = 0;
    const int timeout = CalcRacketTimeout();
    try {
        // With a wait of 1000 seconds and 250 left, progress is 0.75. An empty text means that no
        // wait remains.
        const Decimal left = Profile::Get(Data::Рэкет) + Decimal(timeout) - Decimal(TimeHelper::TimeSecondsUtc());
        if (left <= Decimal::Zero) return {};
        // A wait cut to nothing leaves no share of it to show.
        if (timeout != 0) progress = (Decimal::One - left / Decimal(timeout)).ToFloat();
        return FormatTimer(left);
    } catch (const OverflowError&) {
        return {};  // a time stamp at the edge of the decimal range (a damaged profile)
    }
}

// Uses the text now in the comment label as the format, so it must directly follow the ShowComment
// that put it there.
void Engine::FillComment(const FormatArgs& args) {
    if (Comment == nullptr) return;
    const std::string format = Comment->GetText();
    Extensions::SetText(*Comment, format, args);
}

// Hours are not padded or wrapped into days: 3725.9 seconds become "1:02:05". Hours stay a
// decimal, since a damaged time stamp can make them too large for an integer.
std::string Engine::FormatTimer(Decimal seconds) {
    const Decimal whole = Decimal::Truncate(seconds);
    const Decimal hours = Decimal::Truncate(whole / Decimal(3600));
    const int64_t rest = (whole - hours * Decimal(3600)).ToInt64();
    return Format(Culture::Invariant(), "{0}:{1:D2}:{2:D2}", {hours, rest / 60, rest % 60});
}

}  // namespace velmora
