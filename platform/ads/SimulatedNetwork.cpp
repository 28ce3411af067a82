/*
 * Runs one simulated ad network: settings come from a process-wide map, while requests and
 * callbacks pass through the network's own thread. Present copies the current settings into an ad
 * for the shared display and wraps both callbacks so that they return through Later. Stop ends
 * that thread and withdraws the network's ads, and has to run before the object goes because the
 * wrapped callbacks hold a bare this.
 */
#include "platform/ads/SimulatedNetwork.hpp"

#include <map>

#include "platform/ads/AdDisplay.hpp"

namespace velmora {

namespace {

struct SettingsStore {
    std::mutex mutex;
    std::map<std::string, AdNetworkSettings> settings;
};

SettingsStore& Store() {
    static SettingsStore store;
    return store;
}

}  // namespace

AdNetworkSettings SimulatedNetwork::Settings(const std::string& network) {
    SettingsStore& s = Store();
    std::lock_guard lock(s.mutex);
    // An unknown name gets default settings without being added to the map, so ResetSettings
    // restores the defaults just by clearing it.
    auto it = s.settings.find(network);
    return it != s.settings.end() ? it->second : AdNetworkSettings{};
}

void SimulatedNetwork::SetSettings(const std::string& network, const AdNetworkSettings& settings) {
    SettingsStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.settings[network] = settings;
}

void SimulatedNetwork::ResetSettings() {
    SettingsStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.settings.clear();
}

const std::vector<std::string>& SimulatedNetwork::Names() {
    static const std::vector<std::string> names = {"AdMob", "IronSource", "UnityAds", "YandexAds"};
    return names;
}

// _name is declared before _thread, so the name is copied before it is moved from.
SimulatedNetwork::SimulatedNetwork(std::string name) : _name(name), _thread(std::move(name)) {}

SimulatedNetwork::~SimulatedNetwork() { Stop(); }

void SimulatedNetwork::Stop() {
    // The thread ends first, so work queued on it cannot put a banner back after the withdrawal.
    _thread.Stop();
    AdDisplay::Instance().Withdraw(this);
}

void SimulatedNetwork::Later(double delay, std::function<void()> work) { _thread.Post(delay, std::move(work)); }

bool SimulatedNetwork::Fills() {
    double rate = Settings().FillRate;
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // The generator changes with each draw, so threads must take turns. At a rate of 0.25 a draw
    // of 0.2 fills and 0.6 does not.
    std::lock_guard lock(_randomMutex);
    return std::uniform_real_distribution<double>(0, 1)(_random) < rate;
}

bool SimulatedNetwork::Present(bool rewarded, std::function<void()> onEnd, std::function<void(bool)> onClosed) {
    AdNetworkSettings s = Settings();
    AdDisplay::Ad ad;
    ad.Network = _name;
    ad.Rewarded = rewarded;
    ad.Length = rewarded ? s.RewardedSeconds : s.InterstitialSeconds;
    ad.Source = this;
    ad.OnEnd = [this, onEnd = std::move(onEnd)] { Later(0, onEnd); };
    ad.OnClosed = [this, onClosed = std::move(onClosed)](bool ended) { Later(0, [onClosed, ended] { onClosed(ended); }); };
    return AdDisplay::Instance().Present(std::move(ad));
}

void SimulatedNetwork::SetBannerVisible(const void* banner, bool visible) {
    AdDisplay::Instance().SetBanner(this, banner, _name, visible);
}

}  // namespace velmora
