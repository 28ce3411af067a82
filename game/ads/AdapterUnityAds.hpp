#pragma once
// The Unity Ads network; the adapter is its SDK's initialisation, load and show listener, called
// on the SDK's thread. Loaded lists the placement ids whose ad is loaded, one entry per load
// reported (under a lock: written there, read by the readiness queries on the frame loop).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/ads/AdAdapter.hpp"
#include "platform/ads/UnityAdsSdk.hpp"

namespace velmora {

class AdapterUnityAds : public AdAdapter,
                        public unityads::IUnityAdsInitializationListener,
                        public unityads::IUnityAdsLoadListener,
                        public unityads::IUnityAdsShowListener {
public:
    unityads::BannerPosition BannerPosition = unityads::BannerPosition::BOTTOM_CENTER;
    static inline AdapterUnityAds* Instance = nullptr;

    AdapterUnityAds();
    ~AdapterUnityAds() override;

    std::string ProviderName() const override { return "UnityAds"; }
    std::string_view ClassName() const override { return "AdapterUnityAds"; }

    void Initialize() override;
    bool IsReadyInterstitial() override;
    bool IsReadyRewarded() override;
    bool IsReadyBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded(RewardCallback callback) override;
    void ShowBanner() override;
    void HideBanner() override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(unityads::UnityAdsInitializationError error, const std::string& message) override;
    void OnUnityAdsAdLoaded(const std::string& placementId) override;
    void OnUnityAdsFailedToLoad(const std::string& placementId, unityads::UnityAdsLoadError error, const std::string& message) override;
    void OnUnityAdsShowFailure(const std::string& placementId, unityads::UnityAdsShowError error, const std::string& message) override;
    void OnUnityAdsShowStart(const std::string& placementId) override;
    void OnUnityAdsShowClick(const std::string& placementId) override;
    void OnUnityAdsShowComplete(const std::string& placementId, unityads::UnityAdsShowCompletionState state) override;

    // A copy of Loaded.
    std::vector<std::string> Loaded() const;
    unityads::Advertisement* Sdk() const { return _sdk.get(); }

private:
    bool IsLoaded(const std::string& placementId) const;
    mutable std::mutex _mutex;
    std::vector<std::string> _loaded;
    std::unique_ptr<unityads::Advertisement> _sdk;
};

}  // namespace velmora
