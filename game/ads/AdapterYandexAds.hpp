#pragma once
// The Yandex network: ad objects made per block id, their events raised on the SDK's thread.
// The interstitial and the rewarded objects are made once and loaded again as soon as an ad of
// theirs is shown; the banner is a new object at every request, and HideBanner replaces it.
// The ad objects are read and swapped under one lock.
#include <atomic>
#include <memory>
#include <mutex>

#include "game/ads/AdAdapter.hpp"
#include "platform/ads/YandexAdsSdk.hpp"

namespace velmora {

class AdapterYandexAds : public AdAdapter {
public:
    static constexpr int BannerHeight = 75;

    yandex::AdPosition BannerPosition = yandex::AdPosition::BottomCenter;
    std::shared_ptr<yandex::Interstitial> Interstitial;
    std::shared_ptr<yandex::RewardedAd> RewardedAd;
    std::shared_ptr<yandex::Banner> Banner;
    static inline std::atomic<bool> InterstitialLoaded{false};
    static inline std::atomic<bool> RewardedAdLoaded{false};
    static inline std::atomic<bool> BannerLoaded{false};
    static inline AdapterYandexAds* Instance = nullptr;

    AdapterYandexAds();
    ~AdapterYandexAds() override;

    std::string ProviderName() const override { return "YandexAds"; }
    std::string_view ClassName() const override { return "AdapterYandexAds"; }

    void Initialize() override;
    bool IsReadyInterstitial() override;
    bool IsReadyRewarded() override;
    bool IsReadyBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded(RewardCallback callback) override;
    void ShowBanner() override;
    void HideBanner() override;

    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestBanner();

    yandex::MobileAds* Sdk() const { return _sdk.get(); }
    std::shared_ptr<yandex::Banner> CurrentBanner() const;
    static void ClearStatics();

    void OnDestroy() override;

private:
    mutable std::mutex _mutex;
    std::unique_ptr<yandex::MobileAds> _sdk;
};

}  // namespace velmora
