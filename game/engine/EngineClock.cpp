// Clock-tamper detection: the running check of the device clock.
#include "game/engine/Engine.hpp"

namespace velmora {

// The check against the last checked time lands with clock-tamper detection.
void Engine::LocalTimeChecker() {}

}  // namespace velmora
