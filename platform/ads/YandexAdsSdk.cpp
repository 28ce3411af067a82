/*
 * Implements ad objects that load after the network's delay, are shown through the shared display
 * and report through events. LoadAd sets the loaded flag and calls the derived class's Loaded; a
 * full-screen Show clears that flag through Take, whereas a banner keeps it and recomputes its
 * visibility in Apply. Queued work holds a shared pointer to its ad, so ads must be owned by
 * shared_ptr, and the SDK they refer to must outlive them.
 */
#include "platform/ads/YandexAdsSdk.hpp"

namespace velmora::yandex {

float ConvertPixelsToDp(float pixels) { return pixels / 2.0f; }

void AdObject::LoadAd(const AdRequest&) {
    _sdk.Later(_sdk.Settings().LoadDelay, [self = shared_from_this()] {
        {
            std::lock_guard lock(self->_mutex);
            // An ad destroyed while its load was pending raises neither the loaded nor the failed
            // event.
            if (self->_destroyed) return;
        }
        if (self->_blockId.empty()) return self->FailedToLoad({"Invalid block id."});
        if (!self->_sdk.Fills()) return self->FailedToLoad({"Ad request completed successfully, but there are no ads available."});
        {
            std::lock_guard lock(self->_mutex);
            self->_loaded = true;
        }
        // Called with the mutex released, because Banner::Loaded goes on to lock it in Apply.
        self->Loaded();
    });
}

bool AdObject::IsLoaded() const {
    std::lock_guard lock(_mutex);
    return _loaded && !_destroyed;
}

void AdObject::Destroy() {
    std::lock_guard lock(_mutex);
    _destroyed = true;
    _loaded = false;
}

// Takes the loaded ad for a show: false when there is none.
static bool Take(std::mutex& mutex, bool& loaded, bool destroyed) {
    std::lock_guard lock(mutex);
    if (!loaded || destroyed) return false;
    loaded = false;
    return true;
}

void Interstitial::Show() {
    auto self = std::static_pointer_cast<Interstitial>(shared_from_this());
    // Take runs first, so Present is not tried without a loaded ad, and a show that Present
    // refuses has already used up the load.
    if (!Take(_mutex, _loaded, _destroyed) ||
        !_sdk.Present(false, [] {}, [self](bool) { self->OnInterstitialDismissed.Raise(); })) {
        _sdk.Later(0, [self] { self->OnInterstitialFailedToShow.Raise({"The ad is not loaded or another ad is on screen."}); });
        return;
    }
    _sdk.Later(0, [self] {
        self->OnInterstitialShown.Raise();
        self->OnImpression.Raise({"{\"network\":\"YandexAds\"}"});
    });
}

void RewardedAd::Show() {
    auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
    if (!Take(_mutex, _loaded, _destroyed) ||
        !_sdk.Present(true, [self] { self->OnRewarded.Raise(Reward{1, "coins"}); },
                      [self](bool) { self->OnRewardedAdDismissed.Raise(); })) {
        _sdk.Later(0, [self] { self->OnRewardedAdFailedToShow.Raise({"The ad is not loaded or another ad is on screen."}); });
        return;
    }
    _sdk.Later(0, [self] {
        self->OnRewardedAdShown.Raise();
        self->OnImpression.Raise({"{\"network\":\"YandexAds\"}"});
    });
}

Banner::~Banner() { _sdk.SetBannerVisible(this, false); }

void Banner::Loaded() {
    Apply();
    OnAdLoaded.Raise();
}

void Banner::Apply() {
    std::lock_guard lock(_mutex);
    // _visible starts as true, so a banner appears as soon as it loads unless Hide was called.
    _sdk.SetBannerVisible(this, _loaded && _visible && !_destroyed);
}

void Banner::Destroy() {
    // The base call sets the flags and releases the mutex before Apply locks it again.
    AdObject::Destroy();
    Apply();
}

void Banner::Show() {
    {
        std::lock_guard lock(_mutex);
        _visible = true;
    }
    Apply();
}

void Banner::Hide() {
    {
        std::lock_guard lock(_mutex);
        _visible = false;
    }
    Apply();
}

}  // namespace velmora::yandex
