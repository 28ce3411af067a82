#pragma once
// A component base over T whose Instance is the first active T of the scene, searched anew at
// every read (no game class derives from it yet).
#include "game/engine/Finder.hpp"
#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class SingleScript : public Component {
public:
    static T* Instance() { return Finder::FindObjectOfType<T>(); }
};

}  // namespace velmora
