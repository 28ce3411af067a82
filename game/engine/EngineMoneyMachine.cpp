// The money-printing machine.
#include "game/engine/Engine.hpp"

namespace velmora {

// The machine's per-frame display lands with the money machine.
void Engine::MoneyMachineUpdate() {}

}  // namespace velmora
