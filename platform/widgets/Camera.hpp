#pragma once
// The camera that looks at the UI: it maps screen pixels to world UI units (Scene does the
// arithmetic) and knows the screen's aspect ratio.
#include "platform/scene/Component.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

class Camera : public Component {
public:
    // Width / height of the screen.
    float Aspect() const;
    Vector3 ScreenToWorld(Vector3 pixels) const;
    Vector3 WorldToScreen(Vector3 world) const;
    // The first camera on an active object of the current scene, or nullptr.
    static Camera* Main();
};

}  // namespace velmora
