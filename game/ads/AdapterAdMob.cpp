#include "game/ads/AdapterAdMob.hpp"

#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/FieldTable.hpp"

namespace velmora {

AdapterAdMob::AdapterAdMob() { Instance = this; }

// The ad pointers are reset by hand because members are destroyed in reverse order of declaration:
// _sdk is declared last, so it would otherwise go first. No lock is taken, which relies on Stop
// having ended the callbacks.
AdapterAdMob::~AdapterAdMob() {
    // No callback may run while the members go; the ad objects go before the SDK they point to.
    if (_sdk) _sdk->Stop();
    if (BannerView) BannerView->Destroy();
    Interstitial.reset();
    RewardedAd.reset();
    BannerView.reset();
    AppOpenAd.reset();
    // A newer adapter may already have put itself in Instance; the test keeps this destructor from
    // wiping that pointer.
    if (Instance == this) Instance = nullptr;
}

// The flags are static, so destroying the adapter does not reset them; without this call a new
// adapter would start with its banner reported as ready.
void AdapterAdMob::ClearStatics() {
    InterstitialLoaded = false;
    RewardedAdLoaded = false;
    BannerLoaded = false;
}

// The lambda owns the text and does not capture the adapter, so a queued line stays valid after
// the caller's string_views, or the adapter itself, are gone.
void AdapterAdMob::Queue(std::string line) const {
    ThreadSaveExecutor::Execute([line = std::move(line)] { DebugLog::Log(line); });
}

void AdapterAdMob::ThreadSaveEvent(std::string_view eventName) const {
    Queue(std::string(ClassName()) + "." + std::string(eventName));
}

// With event "OnInterstitialLoaded", parameter "MediationAdapter" and value "X" the line is
// "AdapterAdMob.OnInterstitialLoaded: MediationAdapter=X".
void AdapterAdMob::ThreadSaveEvent(std::string_view eventName, std::string_view paramName, std::string_view paramValue) const {
    Queue(std::string(ClassName()) + "." + std::string(eventName) + ": " + std::string(paramName) + "=" + std::string(paramValue));
}

void AdapterAdMob::ThreadSaveEvent(std::string_view eventName, std::string_view paramName1, std::string_view paramValue1,
                                   std::string_view paramName2, std::string_view paramValue2) const {
    Queue(std::string(ClassName()) + "." + std::string(eventName) + ": " + std::string(paramName1) + "=" +
          std::string(paramValue1) + ", " + std::string(paramName2) + "=" + std::string(paramValue2));
}

// Returns a copy, so the caller's ad stays alive even if a request swaps the field a moment later.
// A pointer to member does not convert between shared_ptr types, so a field passed here must hold
// exactly FullScreenAd, under whatever alias.
std::shared_ptr<admob::FullScreenAd> AdapterAdMob::Get(std::shared_ptr<admob::FullScreenAd> AdapterAdMob::*field) const {
    std::lock_guard lock(_mutex);
    return this->*field;
}

void AdapterAdMob::Initialize() {
    if (Initialized()) return;
    Event("Initialize");
    // _sdk must be set before its Initialize is called, because the completion callback loads ads
    // through it.
    if (!_sdk) _sdk = std::make_unique<admob::MobileAds>();
    _sdk->Initialize([this](const admob::InitializationStatus& status) { OnInitialized(status); });
}

void AdapterAdMob::OnInitialized(const admob::InitializationStatus& status) {
    ThreadSaveEvent("OnInitialized");
    SetInitialized(true);
    const velmora::Placements& p = GetPlacements();
    // A format loads only if its flag is set and its id is not empty: LoadInterstitial true with
    // an empty Interstitial requests nothing.
    if (p.LoadInterstitial && !p.Interstitial.empty()) RequestInterstitial();
    if (p.LoadRewarded && !p.Rewarded.empty()) RequestRewardedAd();
    if (p.LoadBanner && !p.Banner.empty()) RequestBanner();
    if (AppOpenPlacement().Load && !AppOpenPlacement().PlacementId.empty()) RequestAppOpen();
    for (const auto& [name, state] : status.AdapterStatusMap)
        ThreadSaveEvent(state == admob::AdapterState::NotReady ? "AdapterNotReady" : "AdapterReady", "Adapter", name);
}

// Also runs as the closed handler of the previous ad. Readiness is false from the swap until the
// new ad is stored, and a failed load leaves the field null.
void AdapterAdMob::RequestInterstitial() {
    std::shared_ptr<admob::FullScreenAd> old;
    {
        std::lock_guard lock(_mutex);
        old = std::move(Interstitial);
        Interstitial = nullptr;
    }
    // Destroy is called after the lock is released: _mutex is not recursive, so a handler that
    // took it during the call would deadlock. The local pointer keeps the ad alive until the
    // function returns.
    if (old) old->Destroy();
    _sdk->LoadInterstitial(GetPlacements().Interstitial, admob::AdRequest{{Keyword}},
                           [this](std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError> error) {
                               // Either sign counts as failure: a missing ad without an error is
                               // logged with an empty Error value, and an ad that comes with an
                               // error is not stored.
                               if (!ad || error) {
                                   ThreadSaveEvent("OnInterstitialFailedToLoad", "Error", error ? error->GetMessage() : "");
                                   return;
                               }
                               {
                                   std::lock_guard lock(_mutex);
                                   Interstitial = ad;
                               }
                               InterstitialLoaded = true;
                               // Closes the cycle: dismissing this interstitial destroys it and
                               // loads its successor.
                               ad->OnAdFullScreenContentClosed += [this] { RequestInterstitial(); };
                               ThreadSaveEvent("OnInterstitialLoaded", "MediationAdapter", ad->GetResponseInfo().MediationAdapterClassName);
                           });
}

// Same swap and reload as RequestInterstitial. The reload hangs on the ad being closed, not on a
// reward being earned, so an ad left early is replaced too.
void AdapterAdMob::RequestRewardedAd() {
    std::shared_ptr<admob::FullScreenAd> old;
    {
        std::lock_guard lock(_mutex);
        old = std::move(RewardedAd);
        RewardedAd = nullptr;
    }
    if (old) old->Destroy();
    _sdk->LoadRewarded(GetPlacements().Rewarded, admob::AdRequest{{Keyword}},
                       [this](std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError> error) {
                           if (!ad || error) {
                               ThreadSaveEvent("OnRewardedAdFailedToLoad", "Error", error ? error->GetMessage() : "");
                               return;
                           }
                           {
                               std::lock_guard lock(_mutex);
                               RewardedAd = ad;
                           }
                           RewardedAdLoaded = true;
                           ad->OnAdFullScreenContentClosed += [this] { RequestRewardedAd(); };
                           ThreadSaveEvent("OnRewardedAdLoaded", "MediationAdapter", ad->GetResponseInfo().MediationAdapterClassName);
                       });
}

void AdapterAdMob::RequestBanner() {
    std::shared_ptr<admob::BannerView> old;
    {
        std::lock_guard lock(_mutex);
        old = std::move(BannerView);
        BannerView = nullptr;
    }
    if (old) old->Destroy();
    auto banner = std::make_shared<admob::BannerView>(*_sdk, GetPlacements().Banner,
                                                      admob::AdSize::AnchoredAdaptivePortrait(admob::AdSize::FullWidth), BannerPosition);
    banner->LoadAd(admob::AdRequest{{Keyword}});
    // Hidden from the start, so the banner can load without appearing before ShowBanner asks for
    // it.
    banner->Hide();
    banner->OnBannerAdLoaded += [this] {
        ThreadSaveEvent("OnBannerAdLoaded", "MediationAdapter", "AdMobAdapter");
        BannerLoaded = true;
    };
    banner->OnBannerAdLoadFailed += [this](const admob::AdError& error) {
        ThreadSaveEvent("OnBannerFailedToLoad", "Error", error.GetMessage());
    };
    // The lock is needed only to publish the finished view; until then ShowBanner and HideBanner
    // find null and do nothing but log.
    std::lock_guard lock(_mutex);
    BannerView = std::move(banner);
}

// Unlike the other three requests, this one carries no keyword and attaches no closed handler:
// ShowAppOpen adds the handlers that lead back here.
void AdapterAdMob::RequestAppOpen() {
    std::shared_ptr<admob::FullScreenAd> old;
    {
        std::lock_guard lock(_mutex);
        old = std::move(AppOpenAd);
        AppOpenAd = nullptr;
    }
    if (old) old->Destroy();
    _sdk->LoadAppOpen(AppOpenPlacement().PlacementId, admob::ScreenOrientation::Portrait, admob::AdRequest{},
                      [this](std::shared_ptr<admob::FullScreenAd> ad, std::optional<admob::AdError> error) {
                          if (!ad || error) {
                              ThreadSaveEvent("OnAppOpenAdFailedToLoad", "Error", error ? error->GetMessage() : "");
                              return;
                          }
                          {
                              std::lock_guard lock(_mutex);
                              AppOpenAd = ad;
                          }
                          ThreadSaveEvent("OnAppOpenAdLoaded", "MediationAdapter", ad->GetResponseInfo().MediationAdapterClassName);
                      });
}

bool AdapterAdMob::IsReadyInterstitial() {
    auto ad = Get(&AdapterAdMob::Interstitial);
    return ad && ad->CanShowAd();
}

bool AdapterAdMob::IsReadyRewarded() {
    auto ad = Get(&AdapterAdMob::RewardedAd);
    return ad && ad->CanShowAd();
}

// Reads the static flag instead of the view. OnBannerAdLoaded raises it, and hiding the banner
// does not lower it.
bool AdapterAdMob::IsReadyBanner() { return BannerLoaded; }

// The ad stays in AppOpenAd until it is closed, so _present is what makes the answer false while
// it is on screen.
bool AdapterAdMob::IsReadyAppOpen() { return Get(&AdapterAdMob::AppOpenAd) && !_present; }

void AdapterAdMob::ShowInterstitial() {
    Event("ShowInterstitial");
    // Show runs on the copy with the lock released, so that handlers such as the closed one can
    // take _mutex themselves. Without an ad the call only logs.
    if (auto ad = Get(&AdapterAdMob::Interstitial)) ad->Show();
}

void AdapterAdMob::ShowRewarded(RewardCallback callback) {
    Event("ShowRewarded");
    // Stored before Show, so that the earned callback finds the action of this showing.
    SetRewardAction(std::move(callback));
    if (auto ad = Get(&AdapterAdMob::RewardedAd))
        ad->Show([this](const admob::Reward& reward) {
            ThreadSaveEvent("OnRewardedAdUserEarnedReward", "Reward", reward.Type, "Amount", Text(reward.Amount));
            GiveReward(reward.Type, static_cast<float>(reward.Amount));
        });
}

void AdapterAdMob::ShowBanner() {
    Event("ShowBanner");
    std::lock_guard lock(_mutex);
    // Called with the lock held, unlike the full-screen ads. The banner's handlers do not take
    // _mutex; one that did would deadlock if Show raised it on this thread.
    if (BannerView) BannerView->Show();
}

void AdapterAdMob::HideBanner() {
    Event("HideBanner");
    std::lock_guard lock(_mutex);
    if (BannerView) BannerView->Hide();
}

void AdapterAdMob::ShowAppOpen() {
    Event("ShowAppOpen");
    auto ad = Get(&AdapterAdMob::AppOpenAd);
    if (!ad) return;
    // The handlers are attached before Show so that none of the showing's events is missed.
    ad->OnAdFullScreenContentClosed += [this] {
        ThreadSaveEvent("OnAdFullScreenContentClosed");
        _present = false;
        {
            std::lock_guard lock(_mutex);
            // Clearing the field first means RequestAppOpen finds no old ad, and so does not call
            // Destroy on the one whose handler is running.
            AppOpenAd = nullptr;
        }
        RequestAppOpen();
    };
    ad->OnAdFullScreenContentFailed += [this](const admob::AdError& error) {
        ThreadSaveEvent("OnAdFullScreenContentFailed", "Error", error.GetMessage());
        {
            std::lock_guard lock(_mutex);
            AppOpenAd = nullptr;
        }
        RequestAppOpen();
    };
    ad->OnAdFullScreenContentOpened += [this] {
        ThreadSaveEvent("OnAdFullScreenContentOpened");
        _present = true;
    };
    ad->OnAdImpressionRecorded += [this] { ThreadSaveEvent("OnAdImpressionRecorded"); };
    ad->OnAdPaid += [this](const admob::AdValue&) { ThreadSaveEvent("OnAdPaid"); };
    ad->Show();
}

void AdapterAdMob::OnDestroy() {
    std::lock_guard lock(_mutex);
    if (BannerView) BannerView->Destroy();
}

// Both app-open placements are bound under their member names, although AppOpenPlacement returns
// only AndroidAppOpen.
void AdapterAdMob::Describe(FieldTable<AdapterAdMob>& f) {
    f.Field("AndroidAppOpen", &AdapterAdMob::AndroidAppOpen);
    f.Field("IOSAppOpen", &AdapterAdMob::IOSAppOpen);
}

}  // namespace velmora
