// Timed rewards paid by the controller: the hymn heard to its end and the rewarded video.
// (The corporate party is the ChristmasTree component.)
#include <cmath>
#include <limits>
#include <string>

#include "game/ads/Ads.hpp"
#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

const Decimal LongMax(std::numeric_limits<int64_t>::max());
const Decimal HymnFloor(1000000);
constexpr int HymnTaps = 100;
constexpr int VideoTaps = 1000;

// The waiting animation while no video is ready; the same width in every step.
constexpr const char* WaitingDots[] = {".  ", ".. ", "..."};

}  // namespace

void Engine::HymnListened() {
    Decimal amount;
    try {
        amount = Extensions::RoundToLong(Decimal::Max(HymnFloor, Decimal(HymnTaps) * CalcThiefSum()));
    } catch (const OverflowError&) {
        amount = LongMax;
    }
    Profile::Inc(Data::Деньги, amount);
    UpdateState();
    // Not in grey: the motherland's thanks stand out from the usual comments.
    if (Comment != nullptr) Extensions::SetLocalizedText(*Comment, "%Гимн%\n{0}", {Price(amount).ShortString});
    if (AudioPlayer != nullptr) AudioPlayer->PlayBuy();
}

void Engine::VideoAdsReward() {
    const Decimal now(TimeHelper::TimeSecondsUtc());
    try {
        if (Profile::Get(Data::VideoAdsTime) + Decimal(VideoAdsTimeout) - now > Decimal::Zero) return;
    } catch (const OverflowError&) {
        return;  // a time stamp at the top of the decimal range: never due
    }
    Decimal gross;
    try {
        gross = Decimal::Max(Decimal(VideoTaps) * CalcThiefSum(), CalcRacketTotal().Value / Decimal(2));
    } catch (const OverflowError&) {
        gross = LongMax;
    }
    const Price reward(gross);
    Profile::Inc(Data::Деньги, reward.Value);
    Profile::Inc(Data::Откачено, reward.Value);
    Profile::Set(Data::VideoAdsTime, now);
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
    ShowComment("%VideoAdsFinished%", {reward.ShortString});
    UpdateState();
}

void Engine::VideoAdsUpdate() {
    if (Ads::IsReady()) {
        float progress = 0;
        const std::optional<std::string> timer = GetZombieTVTimer(progress);
        if (VideoAdsButton != nullptr) VideoAdsButton->SetEnabled(!timer.has_value());
        if (VideoAdsTimer != nullptr) Extensions::SetText(*VideoAdsTimer, timer.value_or(std::string()));
        if (VideoAdsProgress != nullptr) VideoAdsProgress->FillAmount = progress;
        return;
    }
    if (VideoAdsButton != nullptr) VideoAdsButton->SetEnabled(false);
    const auto k = static_cast<int64_t>(std::trunc(GetScene().Time())) % 3;
    if (VideoAdsTimer != nullptr) Extensions::SetText(*VideoAdsTimer, WaitingDots[k]);
}

std::optional<std::string> Engine::GetZombieTVTimer(float& progress) {
    Decimal left;
    try {
        left = Profile::Get(Data::VideoAdsTime) + Decimal(VideoAdsTimeout) - Decimal(TimeHelper::TimeSecondsUtc());
    } catch (const OverflowError&) {
        left = Decimal::MaxValue;  // a time stamp at the top of the decimal range
    }
    if (left <= Decimal::Zero) {
        progress = 0;
        return std::nullopt;
    }
    progress = 1.0f - left.ToFloat() / static_cast<float>(VideoAdsTimeout);
    return FormatTimer(left);
}

}  // namespace velmora
