/*
 * Plays the ironSource SDK's part: loads and their outcomes are delayed with Later, and shown ads
 * report back through the callbacks given to Present. The state flags are shared between callers
 * and that delayed work, so they are read and written under _mutex. Events are raised after the
 * lock is released, because a handler may call back into this object. Initialisation and the
 * closing of a rewarded video each start a rewarded load, while interstitials load on request.
 */
#include "platform/ads/IronSourceSdk.hpp"

#include "platform/DebugLog.hpp"

namespace velmora::ironsource {

void IronSource::ValidateIntegration() { DebugLog::Log("IronSource integration: the simulated SDK needs no adapters"); }

void IronSource::Init(const std::string& appKey) {
    // InitDelay is read at the call, but InitFails only when the delay is over, so a change made
    // in between still counts. A failure is logged and raises no event.
    Later(Settings().InitDelay, [this, appKey] {
        if (appKey.empty() || Settings().InitFails) {
            DebugLog::Warning("IronSource: initialisation failed");
            return;
        }
        {
            std::lock_guard lock(_mutex);
            _initialized = true;
        }
        SdkInitializationCompletedEvent.Raise();
        LoadRewardedVideo();
    });
}

void IronSource::LoadRewardedVideo() {
    Later(Settings().LoadDelay, [this] {
        bool filled = Fills();
        {
            std::lock_guard lock(_mutex);
            // Stored before the events, so a handler that asks IsRewardedVideoAvailable gets the
            // new answer. A load without fill also clears an earlier true.
            _rewardedAvailable = filled;
        }
        if (!filled) {
            RewardedVideoAdLoadFailedEvent.Raise(IronSourceError{509, "No ads to show"});
            return;
        }
        RewardedVideoAvailabilityChangedEvent.Raise(true);
        RewardedVideoAdReadyEvent.Raise();
    });
}

void IronSource::LoadInterstitial() {
    {
        std::lock_guard lock(_mutex);
        // A request made while another is pending is dropped with no event of its own; the pending
        // load's outcome serves both.
        if (_interstitialLoading) return;
        _interstitialLoading = true;
    }
    Later(Settings().LoadDelay, [this] {
        bool initialized, filled = Fills();
        {
            std::lock_guard lock(_mutex);
            // Initialisation is judged when the load ends, not when it is requested. With an
            // InitDelay of 0.5 and a LoadDelay of 1.5, a load requested right after Init finds it
            // finished. The loading flag is cleared before the events, so a failure handler can
            // request again.
            initialized = _initialized;
            _interstitialLoading = false;
            _interstitialReady = initialized && filled;
        }
        if (!initialized) return InterstitialAdLoadFailedEvent.Raise(IronSourceError{508, "Init not finished"});
        if (!filled) return InterstitialAdLoadFailedEvent.Raise(IronSourceError{509, "No ads to show"});
        InterstitialAdReadyEvent.Raise();
    });
}

bool IronSource::IsInterstitialReady() const {
    std::lock_guard lock(_mutex);
    return _interstitialReady;
}

void IronSource::ShowInterstitial() {
    bool ready;
    {
        std::lock_guard lock(_mutex);
        ready = _interstitialReady;
    }
    if (!ready || !Present(false, [] {}, [this](bool) { InterstitialAdClosedEvent.Raise(); })) {
        Later(0, [this] { InterstitialAdShowFailedEvent.Raise(IronSourceError{509, "No ads to show"}); });
        return;
    }
    {
        // Only an accepted Present uses up the ad. After a refusal _interstitialReady stays true,
        // so a later call can try again.
        std::lock_guard lock(_mutex);
        _interstitialReady = false;
    }
    Later(0, [this] {
        InterstitialAdOpenedEvent.Raise();
        InterstitialAdShowSucceededEvent.Raise();
    });
}

bool IronSource::IsRewardedVideoAvailable() const {
    std::lock_guard lock(_mutex);
    return _rewardedAvailable;
}

void IronSource::ShowRewardedVideo() {
    bool available;
    {
        std::lock_guard lock(_mutex);
        available = _rewardedAvailable;
    }
    bool shown = available && Present(
                                  true,
                                  [this] {
                                      RewardedVideoAdEndedEvent.Raise();
                                      RewardedVideoAdRewardedEvent.Raise(DefaultRewardedPlacement());
                                  },
                                  [this](bool) {
                                      // The next load starts only after the close handlers have
                                      // run.
                                      RewardedVideoAdClosedEvent.Raise();
                                      LoadRewardedVideo();  // the SDK keeps a video ready by itself
                                  });
    if (!shown) {
        Later(0, [this] { RewardedVideoAdShowFailedEvent.Raise(IronSourceError{509, "No ads to show"}); });
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _rewardedAvailable = false;
    }
    Later(0, [this] {
        RewardedVideoAdOpenedEvent.Raise();
        RewardedVideoAvailabilityChangedEvent.Raise(false);
        RewardedVideoAdStartedEvent.Raise();
    });
}

void IronSource::LoadBanner(const BannerSize&, BannerPosition) {
    Later(Settings().LoadDelay, [this] {
        if (!Fills()) return BannerAdLoadFailedEvent.Raise(IronSourceError{606, "No ads to show"});
        {
            std::lock_guard lock(_mutex);
            _bannerLoaded = true;
        }
        // Applied before the event, so a handler that calls HideBanner has the last word.
        ApplyBanner();
        BannerAdLoadedEvent.Raise();
    });
}

void IronSource::ApplyBanner() {
    // Holding the lock across SetBannerVisible keeps calls from different threads in the order in
    // which they read the flags. _bannerVisible starts true, so a loaded banner appears without
    // DisplayBanner.
    std::lock_guard lock(_mutex);
    SetBannerVisible(this, _bannerLoaded && _bannerVisible);
}

void IronSource::DisplayBanner() {
    {
        std::lock_guard lock(_mutex);
        _bannerVisible = true;
    }
    ApplyBanner();
}

void IronSource::HideBanner() {
    {
        // This scope must end before ApplyBanner, which locks the same non-recursive mutex. Hiding
        // before the load ends also works, as the flag is read again then.
        std::lock_guard lock(_mutex);
        _bannerVisible = false;
    }
    ApplyBanner();
}

void IronSource::OnApplicationPause(bool paused) {
    std::lock_guard lock(_mutex);
    _paused = paused;
}

bool IronSource::Paused() const {
    std::lock_guard lock(_mutex);
    return _paused;
}

}  // namespace velmora::ironsource
