#pragma once
// Scene lookups for code that holds no reference (the profile's error comment, the audio
// player's hymn reward).
#include "platform/scene/Scene.hpp"

namespace velmora {

class Finder {
public:
    // The first component of type T on an active object of the current scene, or nullptr
    // (also when no scene is running).
    template <class T> static T* FindObjectOfType() {
        Scene* scene = Scene::CurrentOrNull();
        return scene != nullptr ? scene->FindObjectOfType<T>() : nullptr;
    }
};

}  // namespace velmora
