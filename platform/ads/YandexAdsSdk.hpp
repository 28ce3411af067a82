#pragma once
// The simulated SDK of the Yandex network, shaped like what its adapter calls: ad objects made
// per block id (interstitial, rewarded, banner) with their events, loaded with a request, shown
// once per load. Quirk kept: an ad object can load its next ad while the last one is still on
// screen. Every event arrives on the network's own thread.
#include <memory>
#include <string>

#include "platform/ads/SimulatedNetwork.hpp"

namespace velmora::yandex {

struct AdRequest {};
struct AdFailureEventArgs {
    std::string Message;
};
struct Reward {
    int amount = 0;
    std::string type;
};
struct ImpressionData {
    std::string rawData;
};
enum class AdPosition { TopCenter, BottomCenter };
struct BannerAdSize {
    int Width = 0;
    int Height = 0;
    static BannerAdSize FlexibleSize(int width, int height) { return {width, height}; }
};

// Screen pixels to density-independent units (the simulated screen is of density 2).
float ConvertPixelsToDp(float pixels);

class MobileAds : public SimulatedNetwork {
public:
    MobileAds() : SimulatedNetwork("YandexAds") {}
    ~MobileAds() override { Stop(); }
};

// What the three ad objects share: loading with a fill decision after the network's delay.
// Made with std::make_shared: a pending load keeps the object alive.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    AdObject(MobileAds& sdk, std::string blockId) : _sdk(sdk), _blockId(std::move(blockId)) {}
    virtual ~AdObject() = default;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    virtual void Destroy();

protected:
    virtual void Loaded() = 0;
    virtual void FailedToLoad(const AdFailureEventArgs& args) = 0;
    MobileAds& _sdk;
    std::string _blockId;
    mutable std::mutex _mutex;
    bool _loaded = false;
    bool _destroyed = false;
};

class Interstitial : public AdObject {
public:
    using AdObject::AdObject;
    Event<> OnInterstitialLoaded;
    Event<AdFailureEventArgs> OnInterstitialFailedToLoad;
    Event<> OnReturnedToApplication;
    Event<> OnLeftApplication;
    Event<> OnAdClicked;
    Event<> OnInterstitialShown;
    Event<> OnInterstitialDismissed;
    Event<ImpressionData> OnImpression;
    Event<AdFailureEventArgs> OnInterstitialFailedToShow;
    // Frame loop.
    void Show();

private:
    void Loaded() override { OnInterstitialLoaded.Raise(); }
    void FailedToLoad(const AdFailureEventArgs& a) override { OnInterstitialFailedToLoad.Raise(a); }
};

class RewardedAd : public AdObject {
public:
    using AdObject::AdObject;
    Event<> OnRewardedAdLoaded;
    Event<AdFailureEventArgs> OnRewardedAdFailedToLoad;
    Event<> OnReturnedToApplication;
    Event<> OnLeftApplication;
    Event<> OnAdClicked;
    Event<> OnRewardedAdShown;
    Event<> OnRewardedAdDismissed;
    Event<ImpressionData> OnImpression;
    Event<Reward> OnRewarded;
    Event<AdFailureEventArgs> OnRewardedAdFailedToShow;
    // Frame loop.
    void Show();

private:
    void Loaded() override { OnRewardedAdLoaded.Raise(); }
    void FailedToLoad(const AdFailureEventArgs& a) override { OnRewardedAdFailedToLoad.Raise(a); }
};

class Banner : public AdObject {
public:
    Banner(MobileAds& sdk, std::string blockId, BannerAdSize size, AdPosition position)
        : AdObject(sdk, std::move(blockId)), _size(size), _position(position) {}
    ~Banner() override;
    Event<> OnAdLoaded;
    Event<AdFailureEventArgs> OnAdFailedToLoad;
    Event<> OnReturnedToApplication;
    Event<> OnLeftApplication;
    Event<> OnAdClicked;
    Event<ImpressionData> OnImpression;
    void Show();
    void Hide();
    void Destroy() override;
    BannerAdSize Size() const { return _size; }
    AdPosition Position() const { return _position; }

private:
    void Loaded() override;
    void FailedToLoad(const AdFailureEventArgs& a) override { OnAdFailedToLoad.Raise(a); }
    void Apply();
    BannerAdSize _size;
    AdPosition _position;
    bool _visible = true;
};

}  // namespace velmora::yandex
