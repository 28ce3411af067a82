#pragma once
// The mediation manager: the ad networks taking part, in a fixed order (the tie-break of every
// waterfall and the order of the readiness queries), and for each format a waterfall of
// provider names saying which network to try first. Showing takes the first adapter in
// waterfall order that has the format ready. The waterfalls can be replaced by the remote
// configuration ("AdManager.Waterfall.Interstitial", ".Rewarded", ".Banner": provider names
// split at every comma, nothing trimmed). One manager lives in the scene; Instance points to it.
// Frame loop only.
#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdAdapter.hpp"
#include "game/ads/Logger.hpp"

namespace velmora {

struct ConfigResponse;
template <class T> class FieldTable;
template <class T> class MethodTable;

class AdManager : public Logger {
public:
    // The manager of the scene; nullptr while there is none.
    static inline AdManager* Instance = nullptr;

    bool UseUnityAds = false;
    bool UseAdMob = false;
    bool UseIronSource = false;
    bool UseVungle = false;
    bool UseYandexAds = false;
    std::vector<AdAdapter*> Adapters;
    bool AutoInitialize = true;
    bool UseRemoteWaterfall = false;
    bool FetchRemoteConfig = true;
    std::vector<std::string> WaterfallInterstitial;
    std::vector<std::string> WaterfallRewarded;
    std::vector<std::string> WaterfallBanner;

    AdManager();
    ~AdManager() override;

    void Initialize();
    bool IsReadyInterstitial() const;
    bool IsReadyRewarded() const;
    bool IsReadyBanner() const;
    void ShowInterstitial();
    void ShowRewarded(AdAdapter::RewardCallback callback);
    void ShowRewarded(std::function<void()> callback);
    void ShowBanner();
    void HideBanner();
    // The adapters by the index of the first waterfall entry naming them (999 for none), a
    // stable sort: adapters of equal rank keep their list order.
    std::vector<AdAdapter*> OrderAdapters(const std::vector<std::string>& waterfall) const;
    // Subscribes the fetch-completed handler to the remote configuration service.
    void HandleFetchCompleted();
    static void FetchConfigs();
    // The handler: replaces the waterfalls named in a successful configuration.
    void OnFetchCompleted(const ConfigResponse& response);
    // The adapter whose banner was shown last; nullptr when that call found none.
    AdAdapter* BannerAdapter() const { return _bannerAdapter; }
    // A fetch was issued in this process.
    static bool Fetched() { return _fetched; }
    // A restart: a new process as far as the manager knows.
    static void ClearStatics() { _fetched = false; }

    std::string_view ClassName() const override { return "AdManager"; }
    void Awake() override;
    void Start() override;
    static void Describe(FieldTable<AdManager>& f);
    static void BindMethods(MethodTable<AdManager>& m);

private:
    AdAdapter* _bannerAdapter = nullptr;
    int _subscription = 0;
    static inline bool _fetched = false;
};

}  // namespace velmora
