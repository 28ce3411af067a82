#pragma once
// A simulated network's settings as the scene gives them: applied when the scene wakes, before
// any network starts. The scripted host's `adnet` changes them later.
#include <string>

#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;

class AdNetworkSimulator : public Component {
public:
    std::string Network;  // AdMob, IronSource, UnityAds or YandexAds
    double FillRate = 1;
    double InitDelay = 0.5;
    double LoadDelay = 1.5;
    double InterstitialSeconds = 5;
    double RewardedSeconds = 30;

    void Awake() override;
    static void Describe(FieldTable<AdNetworkSimulator>& f);
};

}  // namespace velmora
