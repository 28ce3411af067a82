/*
 * Simulates a placement-based ad SDK in which initialisation, loads and banner loads wait out a
 * delay on the network's thread and then report to the caller. A finished load puts the placement
 * id in a set, and a successful Show takes it out again. The banner is on screen while two flags,
 * loaded and visible, are both true, and the calls that change them finish in ApplyBanner. One
 * mutex guards all this state and is released before listeners are called, so they may call back
 * into the SDK.
 */
#include "platform/ads/UnityAdsSdk.hpp"

namespace velmora::unityads {

const char* Name(UnityAdsInitializationError e) {
    switch (e) {
        case UnityAdsInitializationError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case UnityAdsInitializationError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case UnityAdsInitializationError::AD_BLOCKER_DETECTED: return "AD_BLOCKER_DETECTED";
    }
    // The switch has no default; this return serves a value cast from outside the enumerators.
    return "UNKNOWN";
}

const char* Name(UnityAdsLoadError e) {
    switch (e) {
        case UnityAdsLoadError::INITIALIZE_FAILED: return "INITIALIZE_FAILED";
        case UnityAdsLoadError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case UnityAdsLoadError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case UnityAdsLoadError::NO_FILL: return "NO_FILL";
        case UnityAdsLoadError::TIMEOUT: return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* Name(UnityAdsShowError e) {
    switch (e) {
        case UnityAdsShowError::NOT_INITIALIZED: return "NOT_INITIALIZED";
        case UnityAdsShowError::NOT_READY: return "NOT_READY";
        case UnityAdsShowError::VIDEO_PLAYER_ERROR: return "VIDEO_PLAYER_ERROR";
        case UnityAdsShowError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case UnityAdsShowError::NO_CONNECTION: return "NO_CONNECTION";
        case UnityAdsShowError::ALREADY_SHOWING: return "ALREADY_SHOWING";
        case UnityAdsShowError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

const char* Name(UnityAdsShowCompletionState s) {
    switch (s) {
        case UnityAdsShowCompletionState::SKIPPED: return "SKIPPED";
        case UnityAdsShowCompletionState::COMPLETED: return "COMPLETED";
        case UnityAdsShowCompletionState::UNKNOWN: return "UNKNOWN";
    }
    return "UNKNOWN";
}

// The delay is read at the call, but InitFails when the delay has passed, so a test can still
// change the outcome in between. The listener is held as a bare pointer and must outlive the
// callback.
void Advertisement::Initialize(const std::string& gameId, bool, IUnityAdsInitializationListener* listener) {
    Later(Settings().InitDelay, [this, gameId, listener] {
        if (gameId.empty()) return listener->OnInitializationFailed(UnityAdsInitializationError::INVALID_ARGUMENT, "No game id.");
        if (Settings().InitFails)
            return listener->OnInitializationFailed(UnityAdsInitializationError::INTERNAL_ERROR, "The network could not start.");
        {
            std::lock_guard lock(_mutex);
            _initialized = true;
        }
        listener->OnInitializationComplete();
    });
}

bool Advertisement::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

void Advertisement::Load(const std::string& placementId, IUnityAdsLoadListener* listener) {
    Later(Settings().LoadDelay, [this, placementId, listener] {
        // Initialisation is checked when the delay ends, not at the call. With the default delays,
        // a load requested together with Initialize succeeds: initialisation completes at 0.5
        // seconds and this check runs at 1.5.
        if (!IsInitialized()) return listener->OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::INITIALIZE_FAILED, "Not initialized.");
        if (!Fills()) return listener->OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::NO_FILL, "No fill.");
        {
            std::lock_guard lock(_mutex);
            // Inserting an id that is already in the set changes nothing, so two loads of one
            // placement still allow a single show.
            _loaded.insert(placementId);
        }
        listener->OnUnityAdsAdLoaded(placementId);
    });
}

void Advertisement::Show(const std::string& placementId, IUnityAdsShowListener* listener) {
    // Failures are posted rather than reported directly, so the listener does not run inside Show,
    // where two of the calls below are made with _mutex held. The message is kept as a pointer,
    // which is enough for the string literals passed here.
    auto fail = [this, placementId, listener](UnityAdsShowError error, const char* message) {
        Later(0, [placementId, listener, error, message] { listener->OnUnityAdsShowFailure(placementId, error, message); });
    };
    {
        std::lock_guard lock(_mutex);
        if (!_initialized) return fail(UnityAdsShowError::NOT_INITIALIZED, "Not initialized.");
        if (!_loaded.contains(placementId)) return fail(UnityAdsShowError::NOT_READY, "Placement not ready.");
    }
    // The test is case-sensitive and looks at the start alone: "Rewarded_Main" is rewarded,
    // "MainRewarded" is an interstitial.
    bool rewarded = placementId.starts_with("Rewarded");
    // The end callback does nothing because the close callback already carries the ended flag, but
    // it must still be callable, since Present posts it to the thread.
    bool shown = Present(rewarded, [] {}, [placementId, listener](bool ended) {
        listener->OnUnityAdsShowComplete(placementId, ended ? UnityAdsShowCompletionState::COMPLETED : UnityAdsShowCompletionState::SKIPPED);
    });
    if (!shown) return fail(UnityAdsShowError::ALREADY_SHOWING, "Another ad is on screen.");
    {
        std::lock_guard lock(_mutex);
        // The placement is used up only after Present has accepted the ad, so a show refused
        // because another ad is on screen can be tried again without a new load.
        _loaded.erase(placementId);
    }
    Later(0, [placementId, listener] { listener->OnUnityAdsShowStart(placementId); });
}

void Advertisement::BannerSetPosition(BannerPosition) {}

void Advertisement::BannerLoad(const std::string& placementId, BannerLoadOptions options) {
    Later(Settings().LoadDelay, [this, placementId, options = std::move(options)] {
        // Fills comes last, so a request that fails the other two checks takes no random draw. An
        // empty placement id on an initialised SDK is reported as "No fill."
        if (!IsInitialized() || placementId.empty() || !Fills()) {
            if (options.errorCallback) options.errorCallback(IsInitialized() ? "No fill." : "Not initialized.");
            return;
        }
        {
            std::lock_guard lock(_mutex);
            _bannerLoaded = true;
        }
        // Applied before the callback, so a BannerShow made while the load was pending takes
        // effect here.
        ApplyBanner();
        if (options.loadCallback) options.loadCallback();
    });
}

void Advertisement::ApplyBanner() {
    // The lock is kept through the display call so that updates from two threads reach the display
    // in the order their states were computed. The mutex is not recursive, so callers must have
    // released it.
    std::lock_guard lock(_mutex);
    SetBannerVisible(this, _bannerLoaded && _bannerVisible);
}

void Advertisement::BannerShow(const std::string&) {
    {
        std::lock_guard lock(_mutex);
        _bannerVisible = true;
    }
    ApplyBanner();
}

void Advertisement::BannerHide(bool destroy) {
    {
        std::lock_guard lock(_mutex);
        _bannerVisible = false;
        // Without destroy the banner stays loaded and BannerShow brings it back at once; with
        // destroy it needs another BannerLoad first.
        if (destroy) _bannerLoaded = false;
    }
    ApplyBanner();
}

bool Advertisement::BannerIsLoaded() const {
    std::lock_guard lock(_mutex);
    return _bannerLoaded;
}

}  // namespace velmora::unityads
