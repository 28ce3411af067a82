/*
 * Answers AdMob-style requests after a delay. The three full-screen loads share Load, which
 * completes with either a new FullScreenAd or an error; the ad is later shown through the SDK's
 * Present. A BannerView reduces its loaded, visible and destroyed flags to one visibility call.
 * Both hold a plain reference to MobileAds, which must outlive them, while pending work holds
 * shared pointers that keep them alive.
 */
#include "platform/ads/MobileAdsSdk.hpp"

namespace velmora::admob {

void MobileAds::Initialize(std::function<void(InitializationStatus)> done) {
    Later(Settings().InitDelay, [done = std::move(done)] {
        InitializationStatus status;
        status.AdapterStatusMap = {{"AdMobAdapter", AdapterState::Ready}, {"MediationTestAdapter", AdapterState::NotReady}};
        // `done` must hold a function, since calling an empty std::function throws.
        done(status);
    });
}

void MobileAds::NoteRequest(const AdRequest& request) {
    std::lock_guard lock(_mutex);
    _lastKeywords = request.Keywords;
}

std::vector<std::string> MobileAds::LastKeywords() const {
    std::lock_guard lock(_mutex);
    return _lastKeywords;
}

void MobileAds::Load(FullScreenAd::Kind kind, const std::string& adUnitId, const AdRequest& request, LoadDone done) {
    // Keywords are noted at the call, so LastKeywords has them before the load ends, and even if
    // it fails.
    NoteRequest(request);
    Later(Settings().LoadDelay, [this, kind, adUnitId, done = std::move(done)] {
        if (adUnitId.empty()) return done(nullptr, AdError{"Invalid ad unit id."});
        if (!Fills()) return done(nullptr, AdError{"No fill."});
        done(std::make_shared<FullScreenAd>(*this, kind), std::nullopt);
    });
}

void MobileAds::LoadInterstitial(const std::string& id, const AdRequest& r, LoadDone done) {
    Load(FullScreenAd::Kind::Interstitial, id, r, std::move(done));
}
void MobileAds::LoadRewarded(const std::string& id, const AdRequest& r, LoadDone done) {
    Load(FullScreenAd::Kind::Rewarded, id, r, std::move(done));
}
void MobileAds::LoadAppOpen(const std::string& id, ScreenOrientation, const AdRequest& r, LoadDone done) {
    Load(FullScreenAd::Kind::AppOpen, id, r, std::move(done));
}

// The null becomes an empty function, which the reward callback tests before calling.
void FullScreenAd::Show() { Show(nullptr); }

void FullScreenAd::Show(std::function<void(Reward)> onReward) {
    // The callbacks hold `self`, so the caller may drop its pointer while the ad is on screen.
    // This needs an ad owned by a shared_ptr, as Load makes it; otherwise shared_from_this throws.
    auto self = shared_from_this();
    if (!CanShowAd()) {
        _sdk.Later(0, [self] { self->OnAdFullScreenContentFailed.Raise(AdError{"The ad has already been shown or destroyed."}); });
        return;
    }
    bool rewarded = _kind == Kind::Rewarded;
    bool shown = _sdk.Present(
        rewarded,
        [self, onReward] {
            if (onReward) onReward(Reward{"Reward", 1});
        },
        [self](bool) { self->OnAdFullScreenContentClosed.Raise(); });
    if (!shown) {
        _sdk.Later(0, [self] { self->OnAdFullScreenContentFailed.Raise(AdError{"Another ad is on screen."}); });
        return;
    }
    // Set only after Present accepts, so an ad refused because another is on screen can still be
    // shown later.
    _used = true;
    _sdk.Later(0, [self] {
        self->OnAdFullScreenContentOpened.Raise();
        self->OnAdImpressionRecorded.Raise();
        self->OnAdPaid.Raise(AdValue{1000, "USD"});
    });
}

BannerView::BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition)
    : _sdk(sdk), _id(std::move(adUnitId)), _size(size) {}

// Gives the SDK a last call with false for this view while its address is still valid.
BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
    _sdk.NoteRequest(request);
    _sdk.Later(_sdk.Settings().LoadDelay, [self = shared_from_this()] {
        {
            std::lock_guard lock(self->_mutex);
            // The pending load keeps the view alive, but Destroy may have been called meanwhile;
            // the load then ends without an event.
            if (self->_destroyed) return;
        }
        if (self->_id.empty() || !self->_sdk.Fills()) {
            self->OnBannerAdLoadFailed.Raise(AdError{self->_id.empty() ? "Invalid ad unit id." : "No fill."});
            return;
        }
        {
            std::lock_guard lock(self->_mutex);
            self->_loaded = true;
        }
        self->Apply();
        self->OnBannerAdLoaded.Raise();
    });
}

void BannerView::Apply() {
    std::lock_guard lock(_mutex);
    // _visible starts true, so a finished load shows the banner unless Hide came first. _destroyed
    // is never reset, so a later Show cannot bring the banner back.
    _sdk.SetBannerVisible(this, _loaded && _visible && !_destroyed);
}

void BannerView::Show() {
    {
        std::lock_guard lock(_mutex);
        _visible = true;
    }
    Apply();
}

void BannerView::Hide() {
    {
        std::lock_guard lock(_mutex);
        _visible = false;
    }
    Apply();
}

void BannerView::Destroy() {
    {
        std::lock_guard lock(_mutex);
        _destroyed = true;
    }
    Apply();
}

}  // namespace velmora::admob
