#pragma once
// The theft / buy / print switcher of the main screen. Placeholder: its faces, State and
// Switch land with the status display; the controller and the scene already bind it.
#include "game/engine/Script.hpp"

namespace velmora {

class ActionButton : public Script {};

}  // namespace velmora
