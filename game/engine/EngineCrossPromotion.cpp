// The store buttons of the controller. The addresses are scene settings; one the system may
// not open is refused and logged by the opener.
#include "game/engine/Engine.hpp"
#include "platform/SystemServices.hpp"

namespace velmora {

void Engine::OpenStore() { SystemServices::OpenUrl(StoreLink); }

void Engine::MoreApps() { SystemServices::OpenUrl(MoreAppsLink); }

void Engine::OpenSisterGameOne() { SystemServices::OpenUrl(SisterGameOneLink); }

void Engine::OpenSisterGameTwo() { SystemServices::OpenUrl(SisterGameTwoLink); }

}  // namespace velmora
