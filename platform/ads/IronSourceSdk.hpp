#pragma once
// The simulated SDK of the ironSource network, shaped like what its adapter calls: one SDK object
// with an app key, an integration check, interstitials it loads on request, rewarded videos it
// loads by itself (available or not, announced by an event), one banner, the pause state, and
// the network's 24 events, all raised on the network's own thread.
#include <string>

#include "platform/ads/SimulatedNetwork.hpp"

namespace velmora::ironsource {

struct IronSourceError {
    int Code = 0;
    std::string Description;
    const std::string& ToString() const { return Description; }
};
struct Placement {
    std::string PlacementName;
    std::string RewardName;
    int RewardAmount = 0;
};
enum class BannerPosition { Top, Bottom };
struct BannerSize {
    std::string Description = "SMART";
    bool Adaptive = false;
    void SetAdaptive(bool adaptive) { Adaptive = adaptive; }
};

class IronSource : public SimulatedNetwork {
public:
    IronSource() : SimulatedNetwork("IronSource") {}
    ~IronSource() override { Stop(); }

    Event<> SdkInitializationCompletedEvent;
    Event<> InterstitialAdReadyEvent;
    Event<IronSourceError> InterstitialAdLoadFailedEvent;
    Event<> InterstitialAdShowSucceededEvent;
    Event<IronSourceError> InterstitialAdShowFailedEvent;
    Event<> InterstitialAdClickedEvent;
    Event<> InterstitialAdOpenedEvent;
    Event<> InterstitialAdClosedEvent;
    Event<> RewardedVideoAdReadyEvent;
    Event<IronSourceError> RewardedVideoAdLoadFailedEvent;
    Event<> RewardedVideoAdOpenedEvent;
    Event<> RewardedVideoAdClosedEvent;
    Event<bool> RewardedVideoAvailabilityChangedEvent;
    Event<> RewardedVideoAdStartedEvent;
    Event<> RewardedVideoAdEndedEvent;
    Event<Placement> RewardedVideoAdRewardedEvent;
    Event<IronSourceError> RewardedVideoAdShowFailedEvent;
    Event<Placement> RewardedVideoAdClickedEvent;
    Event<> BannerAdLoadedEvent;
    Event<IronSourceError> BannerAdLoadFailedEvent;
    Event<> BannerAdClickedEvent;
    Event<> BannerAdScreenPresentedEvent;
    Event<> BannerAdScreenDismissedEvent;
    Event<> BannerAdLeftApplicationEvent;

    // The SDK's own check of its set-up; writes its verdict to the debug log.
    void ValidateIntegration();
    // Starts the SDK; when done it raises SdkInitializationCompletedEvent and starts loading a
    // rewarded video by itself.
    void Init(const std::string& appKey);
    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial();
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo();
    // Loads the banner; once loaded it is on screen unless hidden.
    void LoadBanner(const BannerSize& size, BannerPosition position);
    void DisplayBanner();
    void HideBanner();
    void OnApplicationPause(bool paused);
    bool Paused() const;
    // The placement a rewarded video pays for.
    static Placement DefaultRewardedPlacement() { return {"DefaultRewardedVideo", "Virtual Item", 1}; }

private:
    void LoadRewardedVideo();
    void ApplyBanner();
    mutable std::mutex _mutex;
    bool _initialized = false;
    bool _interstitialReady = false;
    bool _interstitialLoading = false;
    bool _rewardedAvailable = false;
    bool _bannerLoaded = false;
    bool _bannerVisible = true;
    bool _paused = false;
};

}  // namespace velmora::ironsource
