#include "game/ads/Ads.hpp"

#include <charconv>

#include "game/ads/AdManager.hpp"
#include "game/economy/Extensions.hpp"
#include "game/engine/Engine.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/services/AnalyticsManager.hpp"
#include "platform/widgets/Anchor.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

bool Ads::IsReady() { return AdManager::Instance != nullptr && AdManager::Instance->IsReadyRewarded(); }

void Ads::Wait(double seconds, void (Ads::*step)()) {
    // The timer holds only a weak handle to _self, which goes with this component, so a step that
    // falls due later finds lock() empty and is not called on a dead object.
    std::weak_ptr<Ads*> self = _self;
    GetScene().After(seconds, [self, step] {
        if (auto alive = self.lock()) ((**alive).*step)();
    });
}

void Ads::Start() {
    // Neither chain starts without a manager, which is why the later steps use AdManager without
    // testing it.
    if (AdManager == nullptr) {
        DebugLog::Warning("Ads: no AdManager bound; no ads in this run");
        return;
    }
    ShowBanner();
    Wait(InterstitialNoticeAt, &Ads::InterstitialCheck);
}

void Ads::InterstitialCheck() {
    // Asked once: if no interstitial is loaded at this moment the chain ends here, with no polling
    // as for the banner.
    if (_skipInterstitial || !AdManager->IsReadyInterstitial()) return;
    if (Engine != nullptr && Engine->Comment != nullptr)
        Extensions::SetText(*Engine->Comment, "[grey]Ads make this game free.[-] [green]Ad starts in 5 seconds...[-]");
    Wait(InterstitialNotice, &Ads::InterstitialShow);
}

void Ads::InterstitialShow() { AdManager->ShowInterstitial(); }

void Ads::ShowBanner() {
    // The wait re-enters this method, so BannerAgain is scheduled only after a first show: a
    // banner that becomes ready 3.4 s after the start is shown at the 4 s poll and requested again
    // at about 14 s.
    if (!AdManager->IsReadyBanner()) return Wait(BannerPoll, &Ads::ShowBanner);
    AdManager->ShowBanner();
    Wait(BannerRepeat, &Ads::BannerAgain);
}

void Ads::BannerAgain() { AdManager->ShowBanner(); }

void Ads::ShowAdVideo() {
    if (AdManager == nullptr || !AdManager->IsReadyRewarded()) {
        if (Engine != nullptr) Engine->ShowComment("%VideoAdsNotReady%");
        return;
    }
    std::weak_ptr<Ads*> self = _self;
    AdManager->ShowRewarded([self](const std::string& adapter, const std::string& reward, float amount) {
        if (auto alive = self.lock()) (**alive).OnReward(adapter, reward, amount);
    });
}

void Ads::OnReward(const std::string& adapter, const std::string&, float) {
    AnalyticsManager::AdCompleted(adapter, "?");
    // Copied to a local so that the delayed task captures the engine and not this component, which
    // may be gone a second later.
    velmora::Engine* engine = Engine;
    if (engine != nullptr && engine->TaskScheduler != nullptr)
        engine->TaskScheduler->CreateTask([engine] { engine->VideoAdsReward(); }, RewardDelay);
    else
        DebugLog::Warning("Ads: no Engine with a TaskScheduler bound; the video reward is lost");
    _skipInterstitial = true;
}

void Ads::SetBottomOffset(float offset) {
    if (BottomAnchor == nullptr) return;
    BottomAnchor->RelativeOffset = {0, offset, 0};
    BottomAnchor->Enabled = true;
    BottomAnchor->Apply();  // now, so the banner never shows for a frame over what it pushes up
}

void Ads::Describe(FieldTable<Ads>& f) {
    f.Field("Engine", &Ads::Engine);
    f.Field("AdManager", &Ads::AdManager);
    f.Field("BottomAnchor", &Ads::BottomAnchor);
}

void Ads::BindMethods(MethodTable<Ads>& m) {
    m.Bind("ShowAdVideo", &Ads::ShowAdVideo);
    m.Bind("SetBottomOffset", [](Ads& ads, const std::string& text) {
        float offset = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), offset);
        // The number must reach the end of the text: "12.5" is taken, while "12px", an empty text,
        // a leading space or a leading plus sign is refused and the anchor stays as it was.
        if (ec != std::errc() || end != text.data() + text.size()) {
            DebugLog::Warning("Ads: SetBottomOffset needs a number, not \"" + text + "\"");
            return;
        }
        ads.SetBottomOffset(offset);
    });
}

}  // namespace velmora
