#pragma once
// The shop screen. Placeholder: its items, timers and view land with the shop; the controller
// and the scene already bind it.
#include "game/engine/Script.hpp"

namespace velmora {

class GameShop : public Script {
public:
    // The boost and mask timers land with the shop.
    void UpdateBoostTimer() {}
    void UpdateMaskTimer() {}
};

}  // namespace velmora
