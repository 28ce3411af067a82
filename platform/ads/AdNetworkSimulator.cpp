#include "platform/ads/AdNetworkSimulator.hpp"

#include <algorithm>

#include "platform/DebugLog.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/ads/SimulatedNetwork.hpp"

namespace velmora {

void AdNetworkSimulator::Awake() {
    const auto& names = SimulatedNetwork::Names();
    if (std::find(names.begin(), names.end(), Network) == names.end()) {
        DebugLog::Warning("AdNetworkSimulator on \"" + Object().Name() + "\": no simulated network \"" + Network + "\"");
        return;
    }
    // Starting from the network's current settings keeps the value of any setting that has no
    // field here.
    AdNetworkSettings s = SimulatedNetwork::Settings(Network);
    // A FillRate of 1.5 becomes 1 and -0.2 becomes 0; the times below are only kept from going
    // negative.
    s.FillRate = std::clamp(FillRate, 0.0, 1.0);
    s.InitDelay = std::max(0.0, InitDelay);
    s.LoadDelay = std::max(0.0, LoadDelay);
    s.InterstitialSeconds = std::max(0.0, InterstitialSeconds);
    s.RewardedSeconds = std::max(0.0, RewardedSeconds);
    SimulatedNetwork::SetSettings(Network, s);
}

void AdNetworkSimulator::Describe(FieldTable<AdNetworkSimulator>& f) {
    f.Field("Network", &AdNetworkSimulator::Network);
    f.Field("FillRate", &AdNetworkSimulator::FillRate);
    f.Field("InitDelay", &AdNetworkSimulator::InitDelay);
    f.Field("LoadDelay", &AdNetworkSimulator::LoadDelay);
    f.Field("InterstitialSeconds", &AdNetworkSimulator::InterstitialSeconds);
    f.Field("RewardedSeconds", &AdNetworkSimulator::RewardedSeconds);
}

}  // namespace velmora
