#pragma once
// What must be cleared when a scene is torn down and started anew in the same process (the
// scripted host's restart): static caches of the game. The game side adds its functions once
// (from RegisterGameComponents); RunSceneTeardown calls them all, in the order added.
#include <functional>
#include <vector>

namespace velmora {

std::vector<std::function<void()>>& OnSceneTeardown();
void RunSceneTeardown();

}  // namespace velmora
