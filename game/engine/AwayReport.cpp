#include "game/engine/AwayReport.hpp"

#include <algorithm>
#include <limits>

#include "game/economy/Extensions.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

namespace {

// A profile value as whole seconds or points, held to the 64-bit range (damaged stamps).
int64_t Whole(Data data) {
    // The fraction is dropped and the value is clamped before the conversion, so ToInt64 gets a
    // number that fits.
    const Decimal value = Decimal::Truncate(Profile::Get(data));
    const Decimal low(std::numeric_limits<int64_t>::min()), high(std::numeric_limits<int64_t>::max());
    return Decimal::Min(high, Decimal::Max(low, value)).ToInt64();
}

// The moment lies within the absence: after leaving, at the latest now.
bool During(const AwayFigures& f, Decimal moment) { return moment > Decimal(f.From) && moment <= Decimal(f.To); }

// A label that is not bound is skipped, so the remaining ones still get their texts.
void Write(Label* label, const std::string& text, const FormatArgs& args = {}) {
    if (label != nullptr) Extensions::SetLocalizedText(*label, text, args);
}

// Red when the value rose, green when it fell, plain when it stayed.
void Paint(Label* label, int64_t before, int64_t after) {
    if (label == nullptr) return;
    const char* hex = after > before ? AwayReport::WorseTint : after < before ? AwayReport::BetterTint : AwayReport::SameTint;
    label->Tint = Color::FromHex(hex).value_or(Color{});
}

}  // namespace

AwayFigures AwayFigures::Begin() {
    AwayFigures f;
    f.From = Whole(Data::Время);
    f.To = TimeHelper::TimeSecondsUtc();
    f.KickbacksBefore = Profile::Get(Data::Откачено);
    f.InflationBefore = Whole(Data::Инфляция);
    f.CorruptionBefore = Whole(Data::Коррупция);
    // Ends and readiness are read from the stamps, which the offline step does not touch.
    f.BoostEnded = During(f, Profile::Get(Data::Boost));
    // With From = 1000 and To = 5000, an end at 4600 counts, while one at 1000 was over when the
    // player left and one at 5001 is still running.
    f.MaskEnded = During(f, Profile::Get(Data::Mask));
    f.PartyEnded = During(f, Profile::Get(Data::ChristmasTree));
    // Ready once the wait is strictly over; the racket needs its unlock too.
    f.RacketReady = Engine::RacketUnlocked(Engine::CalcTotal()) &&
                    During(f, Engine::SafeSum(Profile::Get(Data::Рэкет), Decimal(Engine::CalcRacketTimeout() + 1)));
    // Needs the offered flag to be exactly 1; the moment tested is the bribe's stamp moved
    // DeltaSeconds earlier.
    f.BribeReady = Profile::Get(Data::Взятка_предложена) == Decimal::One &&
                   During(f, Engine::SafeSum(Profile::Get(Data::Время_взятки), Decimal(-Engine::DeltaSeconds)));
    // At level zero the stamp is not considered, so no forex step is announced.
    f.ForexReady = Profile::Get(Data::Фондовый_рынок_уровень) != Decimal::Zero &&
                   During(f, Engine::SafeSum(Profile::Get(Data::Фондовый_рынок_время), Decimal(Engine::ForexTimeoutSeconds)));
    return f;
}

void AwayFigures::Finish() {
    Kickbacks = Engine::SafeSum(Profile::Get(Data::Откачено), -KickbacksBefore);
    InflationAfter = Whole(Data::Инфляция);
    CorruptionAfter = Whole(Data::Коррупция);
    MoneyCapped = Profile::Get(Data::Деньги) == Decimal::MaxValue;
}

void AwayReport::Report(const AwayFigures& f) {
    if (f.Seconds() <= MinimumSeconds) return;
    _last = f;
    Fill(f);
    if (Panel != nullptr) Panel->SetActive(true);
}

void AwayReport::Refresh() {
    if (_last) Fill(*_last);
}

void AwayReport::Fill(const AwayFigures& f) {
    Write(Away, "%AwayFor% {0}", {Extensions::Duration(f.Seconds())});
    // At the largest balance the kickbacks had nowhere to go: the line says so.
    Write(Kickbacks, f.MoneyCapped ? "%AwayKickbacks% {0} %Рублей%\n%AwayAtCap%" : "%AwayKickbacks% {0} %Рублей%",
          {Extensions::ToPriceLong(f.Kickbacks)});
    auto percent = [](int64_t points) { return std::to_string(points) + "%"; };
    Write(Inflation, "%AwayInflation% {0} → {1}", {percent(f.InflationBefore), percent(f.InflationAfter)});
    Write(Corruption, "%AwayCorruption% {0} → {1}", {percent(f.CorruptionBefore), percent(f.CorruptionAfter)});
    // Both hurt the player as they rise: a fall is good news.
    Paint(Inflation, f.InflationBefore, f.InflationAfter);
    Paint(Corruption, f.CorruptionBefore, f.CorruptionAfter);
    std::string ended, ready;
    auto add = [](std::string& list, bool yes, const char* key) {
        if (!yes) return;
        if (!list.empty()) list += ", ";
        list += key;
    };
    add(ended, f.BoostEnded, "%AwayBoost%");
    add(ended, f.MaskEnded, "%AwayMask%");
    add(ended, f.PartyEnded, "%AwayParty%");
    add(ready, f.RacketReady, "%AwayRacket%");
    add(ready, f.BribeReady, "%AwayBribe%");
    add(ready, f.ForexReady, "%AwayForex%");
    Write(Ended, ended.empty() ? std::string() : "%AwayEnded% " + ended);
    Write(Ready, ready.empty() ? std::string() : "%AwayReady% " + ready);
}

void AwayReport::Close() {
    if (Panel != nullptr) Panel->SetActive(false);
}

void AwayReport::Describe(FieldTable<AwayReport>& f) {
    f.Field("Panel", &AwayReport::Panel);
    f.Field("Away", &AwayReport::Away);
    f.Field("Kickbacks", &AwayReport::Kickbacks);
    f.Field("Inflation", &AwayReport::Inflation);
    f.Field("Corruption", &AwayReport::Corruption);
    f.Field("Ended", &AwayReport::Ended);
    f.Field("Ready", &AwayReport::Ready);
}

void AwayReport::BindMethods(MethodTable<AwayReport>& m) { m.Bind("Close", &AwayReport::Close); }

}  // namespace velmora
