#pragma once
// The component of the error screen (shown when the game is stopped): the back key quits at
// once. Nothing is saved; the controller is switched off while this screen is up.
#include "game/engine/Script.hpp"

namespace velmora {

class ErrorPanel : public Script {
public:
    void Update() override;
};

}  // namespace velmora
