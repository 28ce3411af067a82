#pragma once
// The simulated SDK of the AdMob network, shaped like what its adapter calls: initialisation with
// a completion that lists the mediation adapters, loads of interstitial, rewarded and app-open
// ads that end in a completion with the ad or an error, ads that can be shown once and report
// their full-screen content events, and a banner view loaded hidden. Every completion and event
// arrives on the network's own thread.
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/SimulatedNetwork.hpp"

namespace velmora::admob {

enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };
enum class AdapterState { NotReady, Ready };

struct AdRequest {
    std::vector<std::string> Keywords;
};
struct AdError {
    std::string Message;
    const std::string& GetMessage() const { return Message; }
};
struct ResponseInfo {
    std::string MediationAdapterClassName;
};
struct Reward {
    std::string Type;
    double Amount = 0;
};
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};
struct InitializationStatus {
    std::map<std::string, AdapterState> AdapterStatusMap;
};
struct AdSize {
    static constexpr int FullWidth = -1;  // the screen's whole width, as the SDK measures it
    int Width = 0;
    int Height = 0;
    // The anchored adaptive banner for a portrait screen, `width` units wide.
    static AdSize AnchoredAdaptivePortrait(int width) { return {width, 50}; }
};

class MobileAds;

// An interstitial, rewarded or app-open ad; shown once at most.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Kind { Interstitial, Rewarded, AppOpen };
    FullScreenAd(MobileAds& sdk, Kind kind) : _sdk(sdk), _kind(kind) {}

    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;
    Event<> OnAdImpressionRecorded;
    Event<AdValue> OnAdPaid;

    // Loaded, not shown yet, not destroyed.
    bool CanShowAd() const { return !_used.load() && !_destroyed.load(); }
    ResponseInfo GetResponseInfo() const { return {"AdMobAdapter"}; }
    // Frame loop. An interstitial or app-open ad.
    void Show();
    // Frame loop. A rewarded ad; `onReward` runs on the network's thread when the user earns it.
    void Show(std::function<void(Reward)> onReward);
    void Destroy() { _destroyed = true; }

private:
    MobileAds& _sdk;
    Kind _kind;
    std::atomic<bool> _used{false};
    std::atomic<bool> _destroyed{false};
};
using InterstitialAd = FullScreenAd;
using RewardedAd = FullScreenAd;
using AppOpenAd = FullScreenAd;

// Made with std::make_shared: its pending load keeps it alive.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    Event<> OnBannerAdLoaded;
    Event<AdError> OnBannerAdLoadFailed;
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    AdSize Size() const { return _size; }

private:
    void Apply();
    MobileAds& _sdk;
    std::string _id;
    AdSize _size;
    std::mutex _mutex;
    bool _loaded = false;
    bool _visible = true;
    bool _destroyed = false;
};

class MobileAds : public SimulatedNetwork {
public:
    MobileAds() : SimulatedNetwork("AdMob") {}
    ~MobileAds() override { Stop(); }

    void Initialize(std::function<void(InitializationStatus)> done);
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadDone done);
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request, LoadDone done);
    void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request, LoadDone done);
    // The keywords of the last request, for tests.
    std::vector<std::string> LastKeywords() const;

private:
    friend class FullScreenAd;
    friend class BannerView;
    void Load(FullScreenAd::Kind kind, const std::string& adUnitId, const AdRequest& request, LoadDone done);
    void NoteRequest(const AdRequest& request);
    mutable std::mutex _mutex;
    std::vector<std::string> _lastKeywords;
};

}  // namespace velmora::admob
