#pragma once
// The game's component types, registered by name for the scene file (Engine, GameButton,
// BuyButton, TweenPanel, AudioPlayer, ...). Defined by the game side; the front ends call it
// once, after the platform's types are in the registry. It is also the place to add the
// game's functions to OnSceneTeardown (platform/SceneTeardown.hpp).
namespace velmora {

class ComponentRegistry;

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace velmora
