#pragma once
// The game's one door to advertising. So far it only tells the video reward display whether a
// rewarded video could be shown; it asks the scene's mediation manager.
#include "game/engine/Script.hpp"

namespace velmora {

class Ads : public Script {
public:
    // True when the mediation manager has a rewarded video ready; false without a manager.
    static bool IsReady();
};

}  // namespace velmora
