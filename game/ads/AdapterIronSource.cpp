/*
 * Forwards the game's ad calls to the ironSource SDK and turns the SDK's events into log lines,
 * reloads and rewards. Initialize makes the SDK, subscribes the handlers and then starts it; the
 * completion event loads the interstitial and the hidden banner. Full-screen readiness is asked of
 * the SDK each time. Until Initialize has made the SDK, show and hide calls only log, and the two
 * full-screen queries answer false.
 */
#include "game/ads/AdapterIronSource.hpp"

namespace velmora {

using ironsource::IronSourceError;
using ironsource::Placement;

AdapterIronSource::AdapterIronSource() { Instance = this; }

AdapterIronSource::~AdapterIronSource() {
    // The handlers capture this adapter, so the SDK is stopped before anything of the adapter
    // goes.
    if (_sdk) _sdk->Stop();
    if (Instance == this) Instance = nullptr;
}

void AdapterIronSource::Initialize() {
    if (Initialized()) return;
    Event("Initialize");
    if (!_sdk) _sdk = std::make_unique<ironsource::IronSource>();
    // Subscribed before Init, so that the completion event, which starts the loads, cannot arrive
    // unheard.
    SubscribeEvents();
    _sdk->ValidateIntegration();
    _sdk->Init(Key());
}

void AdapterIronSource::SubscribeEvents() {
    ironsource::IronSource& sdk = *_sdk;
    // error and plain build handlers: each returned lambda copies this and the name pointer, so it
    // outlives these locals. The name must be a string literal or live as long, since only the
    // pointer is kept.
    auto error = [this](const char* name) {
        return [this, name](const IronSourceError& e) { Event(name, "Error", e.ToString()); };
    };
    auto plain = [this](const char* name) {
        return [this, name] { Event(name); };
    };
    sdk.SdkInitializationCompletedEvent += [this] {
        Event("OnSdkInitializationCompleted");
        SetInitialized(true);
        const velmora::Placements& p = GetPlacements();
        // Only the load flags decide here; no placement id is passed or checked, unlike in the
        // other networks' adapters.
        if (p.LoadInterstitial) _sdk->LoadInterstitial();
        if (p.LoadBanner) {
            // The size must be made adaptive before LoadBanner receives it. The hide that follows
            // keeps the banner off screen until ShowBanner.
            BannerSize.SetAdaptive(true);
            _sdk->LoadBanner(BannerSize, BannerPosition);
            _sdk->HideBanner();
        }
    };
    sdk.InterstitialAdReadyEvent += plain("OnInterstitialAdReady");
    sdk.InterstitialAdLoadFailedEvent += error("OnInterstitialAdLoadFailed");
    sdk.InterstitialAdShowSucceededEvent += plain("OnInterstitialAdShowSucceeded");
    sdk.InterstitialAdShowFailedEvent += error("OnInterstitialAdShowFailed");
    sdk.InterstitialAdClickedEvent += plain("OnInterstitialAdClicked");
    sdk.InterstitialAdOpenedEvent += plain("OnInterstitialAdOpened");
    sdk.InterstitialAdClosedEvent += [this] {
        Event("InterstitialAdClosed");
        // Each closed interstitial asks for the next one, without looking at the LoadInterstitial
        // flag again.
        _sdk->LoadInterstitial();
    };
    sdk.RewardedVideoAdReadyEvent += plain("OnRewardedVideoAdReady");
    sdk.RewardedVideoAdLoadFailedEvent += error("OnRewardedVideoAdLoadFailed");
    sdk.RewardedVideoAdOpenedEvent += plain("OnRewardedVideoAdOpened");
    sdk.RewardedVideoAdClosedEvent += plain("OnRewardedVideoAdClosed");
    // Only logged: IsReadyRewarded asks the SDK itself, so no copy of this state has to be kept in
    // step.
    sdk.RewardedVideoAvailabilityChangedEvent += [this](bool available) {
        Event("OnRewardedVideoAvailabilityChanged", "Available", Text(available));
    };
    sdk.RewardedVideoAdStartedEvent += plain("OnRewardedVideoAdStarted");
    sdk.RewardedVideoAdEndedEvent += plain("OnRewardedVideoAdEnded");
    sdk.RewardedVideoAdRewardedEvent += [this](const Placement& placement) {
        Event("OnRewardedVideoAdRewarded", "Reward", placement.RewardName, "Amount", Text(placement.RewardAmount));
        // The reward follows this event, not the closing of the video. A placement with RewardName
        // "coins" and RewardAmount 10 gives ("coins", 10.0f).
        GiveReward(placement.RewardName, static_cast<float>(placement.RewardAmount));
    };
    sdk.RewardedVideoAdShowFailedEvent += error("OnRewardedVideoAdShowFailed");
    sdk.RewardedVideoAdClickedEvent += [this](const Placement& placement) {
        Event("OnRewardedVideoAdClicked", "Placement", placement.PlacementName);
    };
    sdk.BannerAdLoadedEvent += [this] {
        Event("OnBannerAdLoaded");
        BannerLoaded = true;
    };
    sdk.BannerAdLoadFailedEvent += error("OnBannerAdLoadFailed");
    sdk.BannerAdClickedEvent += plain("OnBannerAdClicked");
    sdk.BannerAdScreenPresentedEvent += plain("OnBannerAdScreenPresented");
    sdk.BannerAdScreenDismissedEvent += plain("OnBannerAdScreenDismissed");
    sdk.BannerAdLeftApplicationEvent += plain("OnBannerAdLeftApplication");
}

bool AdapterIronSource::IsReadyInterstitial() { return _sdk && _sdk->IsInterstitialReady(); }

bool AdapterIronSource::IsReadyRewarded() { return _sdk && _sdk->IsRewardedVideoAvailable(); }

bool AdapterIronSource::IsReadyBanner() { return BannerLoaded; }

void AdapterIronSource::ShowInterstitial() {
    Event("ShowInterstitial");
    if (_sdk) _sdk->ShowInterstitial();
}

void AdapterIronSource::ShowRewarded(RewardCallback callback) {
    Event("ShowRewarded");
    // Set before the video starts, so that the rewarded handler has an action to run.
    SetRewardAction(std::move(callback));
    if (_sdk) _sdk->ShowRewardedVideo();
}

void AdapterIronSource::ShowBanner() {
    Event("ShowBanner");
    if (_sdk) _sdk->DisplayBanner();
}

void AdapterIronSource::HideBanner() {
    Event("HideBanner");
    if (_sdk) _sdk->HideBanner();
}

void AdapterIronSource::OnApplicationPause(bool paused) {
    if (_sdk) _sdk->OnApplicationPause(paused);
}

}  // namespace velmora
