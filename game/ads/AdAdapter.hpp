#pragma once
// The base of the ad-network adapters: what the mediation manager asks of a network. Only the
// readiness of a rewarded video is needed so far; a network that does not say is not ready.
#include "game/engine/Script.hpp"

namespace velmora {

class AdAdapter : public Script {
public:
    virtual bool IsReadyRewarded() { return false; }
};

}  // namespace velmora
