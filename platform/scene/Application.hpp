#pragma once
// The real-time frame loop: one Scene::Frame per 1/TargetFrameRate seconds of wall time,
// sleeping between frames, until the scene asks to quit. The scripted host does not use it;
// it drives Scene::Frame itself.
#include <functional>

#include "platform/scene/Scene.hpp"

namespace velmora {

class Application {
public:
    explicit Application(Scene& scene) : _scene(scene) {}

    // `pump` runs before each frame (a window front end reads its events and feeds Input
    // there) and returns false to stop; `render` runs after each frame. A frame's dt is the
    // wall time since the last one, at most a quarter of a second (a stall is not replayed).
    void Run(const std::function<bool()>& pump = {}, const std::function<void()>& render = {});

private:
    Scene& _scene;
};

}  // namespace velmora
