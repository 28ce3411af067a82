#include "game/ads/AdapterYandexAds.hpp"

#include "platform/scene/Scene.hpp"

namespace velmora {

using yandex::AdFailureEventArgs;
using yandex::ImpressionData;

AdapterYandexAds::AdapterYandexAds() { Instance = this; }

AdapterYandexAds::~AdapterYandexAds() {
    // Stop comes first because the ads' handlers capture this adapter. The ads were built on
    // *_sdk, and resetting them here releases the adapter's hold on them before any member is
    // destroyed.
    if (_sdk) _sdk->Stop();
    Interstitial.reset();
    RewardedAd.reset();
    Banner.reset();
    if (Instance == this) Instance = nullptr;
}

void AdapterYandexAds::ClearStatics() {
    InterstitialLoaded = false;
    RewardedAdLoaded = false;
    BannerLoaded = false;
}

void AdapterYandexAds::Initialize() {
    if (Initialized()) return;
    Event("Initialize");
    // Must precede the requests, which dereference _sdk to build their ads.
    if (!_sdk) _sdk = std::make_unique<yandex::MobileAds>();
    const velmora::Placements& p = GetPlacements();
    if (p.LoadInterstitial && !p.Interstitial.empty()) RequestInterstitial();
    if (p.LoadRewarded && !p.Rewarded.empty()) RequestRewardedAd();
    if (p.LoadBanner && !p.Banner.empty()) RequestBanner();
    // Set in the same call, once the requests are made: it means that loading was started, not
    // that an ad has arrived.
    SetInitialized(true);
}

void AdapterYandexAds::RequestInterstitial() {
    std::shared_ptr<yandex::Interstitial> ad;
    {
        std::lock_guard lock(_mutex);
        // The object and its handlers are made only on the first request. Later requests skip this
        // block, so a reload does not attach the handlers a second time.
        if (!Interstitial) {
            Interstitial = std::make_shared<yandex::Interstitial>(*_sdk, GetPlacements().Interstitial);
            yandex::Interstitial& i = *Interstitial;
            i.OnInterstitialLoaded += [this] {
                Event("OnInterstitialLoaded");
                InterstitialLoaded = true;
            };
            i.OnInterstitialFailedToLoad += [this](const AdFailureEventArgs& a) { Event("OnInterstitialFailedToLoad", "Error", a.Message); };
            i.OnReturnedToApplication += [this] { Event("OnReturnedToApplication"); };
            i.OnLeftApplication += [this] { Event("OnLeftApplication"); };
            i.OnAdClicked += [this] { Event("OnAdClicked"); };
            i.OnInterstitialShown += [this] {
                Event("OnInterstitialShown");
                // Reloads when the ad is shown, not when it is dismissed. This takes _mutex, so
                // Show must not be called with the lock held.
                RequestInterstitial();
            };
            i.OnInterstitialDismissed += [this] { Event("OnInterstitialDismissed"); };
            i.OnImpression += [this](const ImpressionData&) { Event("OnImpression"); };
            i.OnInterstitialFailedToShow += [this](const AdFailureEventArgs&) { Event("OnInterstitialFailedToShow"); };
        }
        ad = Interstitial;
    }
    // Loading works on the copy after the lock is released, which leaves _mutex free for handlers
    // that LoadAd might raise.
    ad->LoadAd(yandex::AdRequest{});
}

// Built like RequestInterstitial: one object, handlers attached once, reload on the shown event.
// The next load can therefore begin before OnRewarded of the current showing.
void AdapterYandexAds::RequestRewardedAd() {
    std::shared_ptr<yandex::RewardedAd> ad;
    {
        std::lock_guard lock(_mutex);
        if (!RewardedAd) {
            RewardedAd = std::make_shared<yandex::RewardedAd>(*_sdk, GetPlacements().Rewarded);
            yandex::RewardedAd& r = *RewardedAd;
            r.OnRewardedAdLoaded += [this] {
                Event("OnRewardedAdLoaded");
                RewardedAdLoaded = true;
            };
            r.OnRewardedAdFailedToLoad += [this](const AdFailureEventArgs& a) { Event("OnRewardedAdFailedToLoad", "Error", a.Message); };
            r.OnReturnedToApplication += [this] { Event("OnReturnedToApplication"); };
            r.OnLeftApplication += [this] { Event("OnLeftApplication"); };
            r.OnAdClicked += [this] { Event("OnAdClicked"); };
            r.OnRewardedAdShown += [this] {
                Event("OnRewardedAdShown");
                RequestRewardedAd();
            };
            r.OnRewardedAdDismissed += [this] { Event("OnRewardedAdDismissed"); };
            r.OnImpression += [this](const ImpressionData&) { Event("OnImpression"); };
            r.OnRewarded += [this](const yandex::Reward& reward) {
                Event("OnRewarded ", "Reward", reward.type, "Amount", Text(reward.amount));
                // The network's own type and amount are passed on: type "coins" with amount 10
                // gives ("coins", 10.0f).
                GiveReward(reward.type, static_cast<float>(reward.amount));
            };
            r.OnRewardedAdFailedToShow += [this](const AdFailureEventArgs& a) { Event("OnRewardedAdFailedToShow", "Error", a.Message); };
        }
        ad = RewardedAd;
    }
    ad->LoadAd(yandex::AdRequest{});
}

void AdapterYandexAds::RequestBanner() {
    // The safe area is the whole screen here.
    int width = static_cast<int>(yandex::ConvertPixelsToDp(static_cast<float>(GetScene().ScreenWidth())));
    auto banner = std::make_shared<yandex::Banner>(*_sdk, GetPlacements().Banner,
                                                   yandex::BannerAdSize::FlexibleSize(width, BannerHeight), BannerPosition);
    banner->OnAdLoaded += [this] {
        Event("OnAdLoaded");
        BannerLoaded = true;
    };
    banner->OnAdFailedToLoad += [this](const AdFailureEventArgs& a) { Event("OnAdFailedToLoad", "Error", a.Message); };
    banner->OnReturnedToApplication += [this] { Event("OnReturnedToApplication"); };
    banner->OnLeftApplication += [this] { Event("OnLeftApplication"); };
    banner->OnAdClicked += [this] { Event("OnAdClicked"); };
    banner->OnImpression += [this](const ImpressionData&) { Event("OnImpression"); };
    // The handlers are in place before the load starts, and the banner is hidden until ShowBanner.
    // Only then is it published, replacing the previous pointer.
    banner->LoadAd(yandex::AdRequest{});
    banner->Hide();
    std::lock_guard lock(_mutex);
    Banner = std::move(banner);
}

std::shared_ptr<yandex::Banner> AdapterYandexAds::CurrentBanner() const {
    std::lock_guard lock(_mutex);
    return Banner;
}

bool AdapterYandexAds::IsReadyInterstitial() {
    std::lock_guard lock(_mutex);
    // Asked under the lock, so IsLoaded must not lead to a handler that takes _mutex.
    return Interstitial && Interstitial->IsLoaded();
}

bool AdapterYandexAds::IsReadyRewarded() {
    std::lock_guard lock(_mutex);
    return RewardedAd && RewardedAd->IsLoaded();
}

// A static flag raised by OnAdLoaded; the current banner itself is not asked.
bool AdapterYandexAds::IsReadyBanner() { return BannerLoaded; }

void AdapterYandexAds::ShowInterstitial() {
    Event("ShowInterstitial");
    std::shared_ptr<yandex::Interstitial> ad;
    {
        std::lock_guard lock(_mutex);
        ad = Interstitial;
    }
    // Outside the lock, because the shown handler calls RequestInterstitial, which locks _mutex;
    // holding it here would deadlock if the event came on this thread.
    if (ad) ad->Show();
}

void AdapterYandexAds::ShowRewarded(RewardCallback callback) {
    Event("ShowRewarded");
    // Stored before Show so that OnRewarded finds the action belonging to this showing.
    SetRewardAction(std::move(callback));
    std::shared_ptr<yandex::RewardedAd> ad;
    {
        std::lock_guard lock(_mutex);
        ad = RewardedAd;
    }
    if (ad) ad->Show();
}

void AdapterYandexAds::ShowBanner() {
    Event("ShowBanner");
    if (auto banner = CurrentBanner()) banner->Show();
}

// Hiding ends this banner: it is destroyed and a fresh one is loaded, hidden, for the next
// ShowBanner. Returning on null also covers a call before Initialize, when RequestBanner would
// have no _sdk to build on.
void AdapterYandexAds::HideBanner() {
    Event("HideBanner");
    auto banner = CurrentBanner();
    if (!banner) return;
    banner->Hide();
    banner->Destroy();
    RequestBanner();
}

void AdapterYandexAds::OnDestroy() {
    // Banner keeps its pointer; the object is released later, by the destructor.
    if (auto banner = CurrentBanner()) banner->Destroy();
}

}  // namespace velmora
