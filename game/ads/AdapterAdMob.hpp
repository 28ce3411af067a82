#pragma once
// The AdMob network. Its SDK calls back on its own thread; every log line of those callbacks is
// queued to the frame loop through ThreadSaveExecutor (ThreadSaveEvent). The ad objects are
// swapped on the SDK's thread and read by the readiness queries on the frame loop, under one lock.
#include <atomic>
#include <memory>
#include <mutex>

#include "game/ads/AdAdapter.hpp"
#include "platform/ads/MobileAdsSdk.hpp"

namespace velmora {

class AdapterAdMob : public AdAdapter {
public:
    // The one keyword every ad request of the game carries.
    static constexpr const char* Keyword = "idle-game";

    admob::AdPosition BannerPosition = admob::AdPosition::Bottom;
    std::shared_ptr<admob::InterstitialAd> Interstitial;
    std::shared_ptr<admob::RewardedAd> RewardedAd;
    std::shared_ptr<admob::BannerView> BannerView;
    static inline std::atomic<bool> InterstitialLoaded{false};
    static inline std::atomic<bool> RewardedAdLoaded{false};
    static inline std::atomic<bool> BannerLoaded{false};
    static inline AdapterAdMob* Instance = nullptr;
    CustomPlacement AndroidAppOpen;
    CustomPlacement IOSAppOpen;
    std::shared_ptr<admob::AppOpenAd> AppOpenAd;

    AdapterAdMob();
    ~AdapterAdMob() override;

    const CustomPlacement& AppOpenPlacement() const { return AndroidAppOpen; }
    std::string ProviderName() const override { return "AdMob"; }
    std::string_view ClassName() const override { return "AdapterAdMob"; }

    void Initialize() override;
    bool IsReadyInterstitial() override;
    bool IsReadyRewarded() override;
    bool IsReadyBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded(RewardCallback callback) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsReadyAppOpen();
    void ShowAppOpen();

    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestBanner();
    void RequestAppOpen();
    void OnInitialized(const admob::InitializationStatus& status);

    // An event's log line, queued to the frame loop.
    void ThreadSaveEvent(std::string_view eventName) const;
    void ThreadSaveEvent(std::string_view eventName, std::string_view paramName, std::string_view paramValue) const;
    void ThreadSaveEvent(std::string_view eventName, std::string_view paramName1, std::string_view paramValue1,
                         std::string_view paramName2, std::string_view paramValue2) const;

    // The simulated SDK, made by Initialize; nullptr before.
    admob::MobileAds* Sdk() const { return _sdk.get(); }
    static void ClearStatics();

    void OnDestroy() override;
    static void Describe(FieldTable<AdapterAdMob>& f);

private:
    void Queue(std::string line) const;
    std::shared_ptr<admob::FullScreenAd> Get(std::shared_ptr<admob::FullScreenAd> AdapterAdMob::*field) const;

    mutable std::mutex _mutex;  // the ad objects
    std::atomic<bool> _present{false};
    std::unique_ptr<admob::MobileAds> _sdk;
};

}  // namespace velmora
