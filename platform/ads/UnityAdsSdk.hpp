#pragma once
// The simulated SDK of the Unity Ads network, shaped like what its adapter calls: initialisation
// with a game id and a listener, loads and shows of placements with listeners, and one banner.
// The game's placements are set up on the network's side: a placement whose id begins with
// "Rewarded" is a rewarded video, any other an interstitial. Quirks kept: a placement loaded
// again while loaded is reported loaded again, and a shown placement must be loaded anew. Every
// listener call arrives on the network's own thread.
#include <set>
#include <string>

#include "platform/ads/SimulatedNetwork.hpp"

namespace velmora::unityads {

enum class UnityAdsInitializationError { INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class UnityAdsLoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class UnityAdsShowError { NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, INVALID_ARGUMENT, NO_CONNECTION, ALREADY_SHOWING, INTERNAL_ERROR };
enum class UnityAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

// The names of the values, as the SDK's enumerations write them.
const char* Name(UnityAdsInitializationError e);
const char* Name(UnityAdsLoadError e);
const char* Name(UnityAdsShowError e);
const char* Name(UnityAdsShowCompletionState s);

class IUnityAdsInitializationListener {
public:
    virtual ~IUnityAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(UnityAdsInitializationError error, const std::string& message) = 0;
};
class IUnityAdsLoadListener {
public:
    virtual ~IUnityAdsLoadListener() = default;
    virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError error, const std::string& message) = 0;
};
class IUnityAdsShowListener {
public:
    virtual ~IUnityAdsShowListener() = default;
    virtual void OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError error, const std::string& message) = 0;
    virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
    virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
    virtual void OnUnityAdsShowComplete(const std::string& placementId, UnityAdsShowCompletionState state) = 0;
};

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

class Advertisement : public SimulatedNetwork {
public:
    Advertisement() : SimulatedNetwork("UnityAds") {}
    ~Advertisement() override { Stop(); }

    void Initialize(const std::string& gameId, bool testMode, IUnityAdsInitializationListener* listener);
    bool IsInitialized() const;
    void Load(const std::string& placementId, IUnityAdsLoadListener* listener);
    // Frame loop.
    void Show(const std::string& placementId, IUnityAdsShowListener* listener);

    void BannerSetPosition(BannerPosition position);
    void BannerLoad(const std::string& placementId, BannerLoadOptions options);
    void BannerShow(const std::string& placementId);
    void BannerHide(bool destroy);
    bool BannerIsLoaded() const;

private:
    void ApplyBanner();
    mutable std::mutex _mutex;
    bool _initialized = false;
    std::set<std::string> _loaded;
    bool _bannerLoaded = false;
    bool _bannerVisible = false;
};

}  // namespace velmora::unityads
