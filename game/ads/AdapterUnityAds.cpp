/*
 * Runs Unity Ads with the adapter itself as listener for initialisation, loading and showing. Once
 * initialised it loads the configured placements; a reported load adds the id to _loaded, the
 * start of a showing removes one entry, and its completion loads the same id again. Readiness of
 * full-screen ads is a search in that list, while the banner has its own callbacks and is asked of
 * the SDK.
 */
#include "game/ads/AdapterUnityAds.hpp"

#include <algorithm>

namespace velmora {

using namespace unityads;

AdapterUnityAds::AdapterUnityAds() { Instance = this; }

AdapterUnityAds::~AdapterUnityAds() {
    // The SDK was handed this adapter as its listener, so it is stopped while the adapter is still
    // whole.
    if (_sdk) _sdk->Stop();
    if (Instance == this) Instance = nullptr;
}

void AdapterUnityAds::Initialize() {
    if (Initialized()) return;
    Event("Initialize");
    if (!_sdk) _sdk = std::make_unique<Advertisement>();
    _sdk->Initialize(Key(), false, this);
}

void AdapterUnityAds::OnInitializationComplete() {
    Event("OnInitializationComplete");
    SetInitialized(true);
    const velmora::Placements& p = GetPlacements();
    if (p.LoadInterstitial && !p.Interstitial.empty()) _sdk->Load(p.Interstitial, this);
    if (p.LoadRewarded && !p.Rewarded.empty()) _sdk->Load(p.Rewarded, this);
    if (p.LoadBanner && !p.Banner.empty()) {
        _sdk->BannerSetPosition(BannerPosition);
        BannerLoadOptions options;
        // The banner's callbacks only log; its id does not enter _loaded through them, and
        // IsReadyBanner asks BannerIsLoaded instead.
        options.loadCallback = [this] { Event("BannerLoaded"); };
        options.errorCallback = [this](const std::string& message) { Event("BannerNotLoaded", "Error", message); };
        _sdk->BannerLoad(p.Banner, std::move(options));
    }
}

void AdapterUnityAds::OnInitializationFailed(UnityAdsInitializationError error, const std::string& message) {
    Event("OnInitializationFailed", "Error", Name(error), "Message", message);
}

// Duplicates are kept: two loads of id A give [A, A], and after one showing starts [A] remains, so
// A still counts as ready.
void AdapterUnityAds::OnUnityAdsAdLoaded(const std::string& placementId) {
    Event("OnUnityAdsAdLoaded", "PlacementId", placementId);
    std::lock_guard lock(_mutex);
    _loaded.push_back(placementId);
}

void AdapterUnityAds::OnUnityAdsFailedToLoad(const std::string&, UnityAdsLoadError error, const std::string& message) {
    Event("OnUnityAdsFailedToLoad", "Error", Name(error), "Message", message);
}

void AdapterUnityAds::OnUnityAdsShowFailure(const std::string&, UnityAdsShowError error, const std::string& message) {
    Event("OnUnityAdsShowFailure", "Error", Name(error), "Message", message);
}

// The entry goes when the showing starts, not when it ends, so an ad on screen is not offered
// again. The search allows for an id that is not listed.
void AdapterUnityAds::OnUnityAdsShowStart(const std::string& placementId) {
    Event("OnUnityAdsShowStart", "PlacementId", placementId);
    std::lock_guard lock(_mutex);
    auto it = std::find(_loaded.begin(), _loaded.end(), placementId);
    if (it != _loaded.end()) _loaded.erase(it);
}

void AdapterUnityAds::OnUnityAdsShowClick(const std::string& placementId) {
    Event("OnUnityAdsShowClick", "PlacementId", placementId);
}

// A reward needs both a COMPLETED state and the rewarded placement's id; its amount is fixed at 1.
// The reload happens in every state and for either format, so a skipped ad is replaced but gives
// nothing.
void AdapterUnityAds::OnUnityAdsShowComplete(const std::string& placementId, UnityAdsShowCompletionState state) {
    Event("OnUnityAdsShowComplete", "PlacementId", placementId, "State", Name(state));
    if (state == UnityAdsShowCompletionState::COMPLETED && placementId == GetPlacements().Rewarded) GiveReward("", 1);
    _sdk->Load(placementId, this);
}

// The copy lets the caller walk the list without the lock while SDK callbacks change the original.
std::vector<std::string> AdapterUnityAds::Loaded() const {
    std::lock_guard lock(_mutex);
    return _loaded;
}

bool AdapterUnityAds::IsLoaded(const std::string& placementId) const {
    std::lock_guard lock(_mutex);
    return std::find(_loaded.begin(), _loaded.end(), placementId) != _loaded.end();
}

bool AdapterUnityAds::IsReadyInterstitial() { return IsLoaded(GetPlacements().Interstitial); }

bool AdapterUnityAds::IsReadyRewarded() { return IsLoaded(GetPlacements().Rewarded); }

bool AdapterUnityAds::IsReadyBanner() { return _sdk && _sdk->BannerIsLoaded(); }

void AdapterUnityAds::ShowInterstitial() {
    Event("ShowInterstitial");
    if (_sdk) _sdk->Show(GetPlacements().Interstitial, this);
}

void AdapterUnityAds::ShowRewarded(RewardCallback callback) {
    Event("ShowRewarded");
    // Stored before Show, because OnUnityAdsShowComplete may give the reward as soon as the
    // showing ends.
    SetRewardAction(std::move(callback));
    if (_sdk) _sdk->Show(GetPlacements().Rewarded, this);
}

void AdapterUnityAds::ShowBanner() {
    Event("ShowBanner");
    if (_sdk) _sdk->BannerShow(GetPlacements().Banner);
}

void AdapterUnityAds::HideBanner() {
    Event("HideBanner");
    if (_sdk) _sdk->BannerHide(false);
}

}  // namespace velmora
