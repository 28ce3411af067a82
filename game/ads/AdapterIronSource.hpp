#pragma once
// The ironSource network. Its SDK raises its events on its own thread; the adapter logs them
// there and keeps nothing of its own but the static BannerLoaded (atomic): readiness is the
// SDK's. It loads no rewarded video itself (the SDK keeps one) and passes pause and resume on.
#include <atomic>
#include <memory>

#include "game/ads/AdAdapter.hpp"
#include "platform/ads/IronSourceSdk.hpp"

namespace velmora {

class AdapterIronSource : public AdAdapter {
public:
    ironsource::BannerSize BannerSize;
    ironsource::BannerPosition BannerPosition = ironsource::BannerPosition::Bottom;
    static inline std::atomic<bool> BannerLoaded{false};
    static inline AdapterIronSource* Instance = nullptr;

    AdapterIronSource();
    ~AdapterIronSource() override;

    std::string ProviderName() const override { return "IronSource"; }
    std::string_view ClassName() const override { return "AdapterIronSource"; }

    void Initialize() override;
    bool IsReadyInterstitial() override;
    bool IsReadyRewarded() override;
    bool IsReadyBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded(RewardCallback callback) override;
    void ShowBanner() override;
    void HideBanner() override;
    void SubscribeEvents();

    ironsource::IronSource* Sdk() const { return _sdk.get(); }
    static void ClearStatics() { BannerLoaded = false; }

    void OnApplicationPause(bool paused) override;

private:
    std::unique_ptr<ironsource::IronSource> _sdk;
};

}  // namespace velmora
