// Cloud save and load.
#include "game/engine/Engine.hpp"

namespace velmora {

// Signing in to the cloud and showing its buttons land with the cloud save.
void Engine::CloudStart() {}

}  // namespace velmora
