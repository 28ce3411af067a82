#pragma once
// The common part of the simulated ad-network SDKs (no network SDK exists on these machines):
// the network's own thread, on which every callback of the SDK arrives; its settings (fill rate
// and delays, process-wide per network name, so a test or the scripted host can change them at
// any time); the decision whether a request is filled; and the full-screen ad and banner it puts
// on the AdDisplay. Derived SDKs must call Stop() first thing in their destructor, so that no
// callback runs while their members go.
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/Event.hpp"
#include "platform/ads/SdkThread.hpp"

namespace velmora {

struct AdNetworkSettings {
    double FillRate = 1;             // share of requests that get an ad, 0 to 1
    double InitDelay = 0.5;          // seconds from initialisation to its completion
    double LoadDelay = 1.5;          // seconds from a load request to its result
    double InterstitialSeconds = 5;  // the interstitial's countdown before its close button
    double RewardedSeconds = 30;     // the rewarded video's length
    bool InitFails = false;          // initialisation reports a failure
};

class SimulatedNetwork {
public:
    // The settings every network starts with: every request filled after a short delay.
    static AdNetworkSettings Settings(const std::string& network);
    static void SetSettings(const std::string& network, const AdNetworkSettings& settings);
    static void ResetSettings();
    // The networks there are settings for: AdMob, IronSource, UnityAds, YandexAds.
    static const std::vector<std::string>& Names();

    explicit SimulatedNetwork(std::string name);
    virtual ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    const std::string& Name() const { return _name; }
    AdNetworkSettings Settings() const { return Settings(_name); }
    // Runs `work` on the network's thread after `delay` seconds of SDK time.
    void Later(double delay, std::function<void()> work);
    // One request decided by the fill rate; any thread.
    bool Fills();
    bool OnOwnThread() const { return _thread.IsCurrent(); }
    // Ends the network's thread for good (pending callbacks dropped) and takes its ads off the
    // screen; frame loop. Derived SDKs call it first in their destructor.
    void Stop();

    // Frame loop: puts a full-screen ad on screen; the end and the close are reported on the
    // network's thread. False when another ad is on screen.
    bool Present(bool rewarded, std::function<void()> onEnd, std::function<void(bool ended)> onClosed);
    // Any thread: one of this network's banners on or off the screen.
    void SetBannerVisible(const void* banner, bool visible);

private:
    std::string _name;
    std::mutex _randomMutex;
    std::mt19937 _random{20261225};
    SdkThread _thread;
};

}  // namespace velmora
