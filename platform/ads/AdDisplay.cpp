/*
 * Keeps the full-screen ad and the banners now on screen. Present starts an ad, Advance adds time
 * until its end is reached, and Close takes it down and reports whether it ended. The ad's fields
 * have no lock and belong to one thread; banner changes hold _bannerMutex and raise a counter that
 * readers can poll.
 */
#include "platform/ads/AdDisplay.hpp"

#include <algorithm>

namespace velmora {

AdDisplay& AdDisplay::Instance() {
    static AdDisplay display;
    return display;
}

bool AdDisplay::Present(Ad ad) {
    if (_showing) return false;
    _ad = std::move(ad);
    _showing = true;
    _ended = false;
    _elapsed = 0;
    // A length of 0 or less ends here, so OnEnd runs before Present returns.
    if (_ad.Length <= 0) Advance(0);
    return true;
}

double AdDisplay::SecondsLeft() const { return _showing ? std::max(0.0, _ad.Length - _elapsed) : 0; }

void AdDisplay::Advance(double seconds) {
    if (!_showing || _ended) return;
    _elapsed += seconds;
    // Within a microsecond counts as the end: frames add their lengths in floating point.
    if (_elapsed + 1e-6 < _ad.Length) return;
    // Set before the callback, so an Advance made from OnEnd returns at once.
    _ended = true;
    if (_ad.OnEnd) _ad.OnEnd();
}

void AdDisplay::Finish() {
    if (_showing) Advance(_ad.Length - _elapsed);
}

bool AdDisplay::Close(bool force) {
    if (!_showing || (!Closable() && !force)) return false;
    // The ad is moved out and the state reset first, so OnClosed may Present the next ad.
    Ad ad = std::move(_ad);
    bool ended = _ended;
    _ad = {};
    _showing = false;
    _ended = false;
    _elapsed = 0;
    if (ad.OnClosed) ad.OnClosed(ended);
    return true;
}

void AdDisplay::Withdraw(const void* source) {
    if (_showing && _ad.Source == source) {
        _ad = {};
        _showing = false;
        _ended = false;
        _elapsed = 0;
    }
    std::lock_guard lock(_bannerMutex);
    std::erase_if(_banners, [source](const Banner& b) { return b.Source == source; });
    _anyBanner = !_banners.empty();
    _bannerChanges.fetch_add(1, std::memory_order_release);
}

void AdDisplay::SetBanner(const void* source, const void* banner, const std::string& network, bool visible) {
    std::lock_guard lock(_bannerMutex);
    auto it = std::find_if(_banners.begin(), _banners.end(), [banner](const Banner& b) { return b.Id == banner; });
    // Showing a banner twice keeps its place; the front one has been up longest.
    if (visible && it == _banners.end()) _banners.push_back({source, banner, network});
    if (!visible && it != _banners.end()) _banners.erase(it);
    _anyBanner = !_banners.empty();
    _bannerChanges.fetch_add(1, std::memory_order_release);
}

std::string AdDisplay::BannerNetwork() const {
    if (!_anyBanner) return {};  // read every frame: no lock while no banner is up
    std::lock_guard lock(_bannerMutex);
    return _banners.empty() ? std::string() : _banners.front().Network;
}

// Runs neither OnEnd nor OnClosed.
void AdDisplay::Reset() {
    _ad = {};
    _showing = false;
    _ended = false;
    _elapsed = 0;
    std::lock_guard lock(_bannerMutex);
    _banners.clear();
    _anyBanner = false;
    _bannerChanges.fetch_add(1, std::memory_order_release);
}

}  // namespace velmora
