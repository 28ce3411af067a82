// Investing in projects: the project buttons and buying.
#include "game/engine/Engine.hpp"

namespace velmora {

// Ordering and labelling the project buttons lands with the projects.
void Engine::InitializeBuyButtons(bool /*reset*/) {}

}  // namespace velmora
