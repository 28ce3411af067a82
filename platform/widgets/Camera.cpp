#include "platform/widgets/Camera.hpp"

#include "platform/scene/Scene.hpp"

namespace velmora {

float Camera::Aspect() const {
    const Scene& s = GetScene();
    return static_cast<float>(s.ScreenWidth()) / static_cast<float>(s.ScreenHeight());
}

Vector3 Camera::ScreenToWorld(Vector3 pixels) const { return GetScene().ScreenToWorld(pixels); }

Vector3 Camera::WorldToScreen(Vector3 world) const { return GetScene().WorldToScreen(world); }

Camera* Camera::Main() {
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->FindObjectOfType<Camera>() : nullptr;
}

}  // namespace velmora
