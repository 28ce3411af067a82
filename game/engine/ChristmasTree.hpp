#pragma once
// The December corporate party. Placeholder: its fields and rules land with the timed rewards;
// the controller and the scene already bind it.
#include "game/engine/Script.hpp"

namespace velmora {

class ChristmasTree : public Script {
public:
    // The party's button and timer land with the timed rewards.
    void UpdateChristmasTree() {}
};

}  // namespace velmora
