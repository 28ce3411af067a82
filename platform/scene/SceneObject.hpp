#pragma once
// A named object of the scene: active flag, parent and children, local position and scale
// (no rotation: world = parent world position + parent world scale * local position), and its
// components. Objects are made by Scene::CreateObject and owned by the scene.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/Vector3.hpp"
#include "platform/Watched.hpp"

namespace velmora {

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _active; }
    // Active itself and every parent active.
    bool ActiveInHierarchy() const;
    // Takes effect at once. An object that becomes active in the hierarchy for the first time
    // runs the Awake of its components (and of its children's) there and then.
    void SetActive(bool active);

    SceneObject* Parent() const { return _parent; }
    const std::vector<SceneObject*>& Children() const { return _children; }
    // Moves the object under `parent` (nullptr: a root), as the last child; keeps the local
    // position. During a frame the move is applied at the end of the frame.
    void SetParent(SceneObject* parent);
    // True for this object's descendants (not for itself).
    bool IsChildOf(const SceneObject& ancestor) const;

    Watched<Vector3> LocalPosition;
    Watched<Vector3> LocalScale = Vector3{1, 1, 1};
    Vector3 WorldPosition() const;
    Vector3 WorldScale() const;
    void SetWorldPosition(Vector3 world);
    Vector3 TransformPoint(Vector3 local) const;         // this object's space -> world
    Vector3 InverseTransformPoint(Vector3 world) const;  // world -> this object's space

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object's and its descendants' components of type T, depth-first in scene order;
    // objects inactive in the hierarchy only when `includeInactive`.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    // Attaches a new component; its Awake runs at once when the object is active.
    template <class T> T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> component);

    // Marked by Scene::Destroy; removed at the end of the frame.
    bool IsDestroyed() const { return _destroyed; }

private:
    friend class Scene;
    template <class F> void VisitDepthFirst(bool includeInactive, F&& visit) const;

    Scene* _scene;
    std::string _name;
    bool _active = true;
    bool _destroyed = false;
    // ActiveInHierarchy as found at the scene's tree version _hierarchyVersion.
    mutable bool _inHierarchy = false;
    mutable uint64_t _hierarchyVersion = 0;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T> T* SceneObject::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F> void SceneObject::VisitDepthFirst(bool includeInactive, F&& visit) const {
    if (!includeInactive && !_active) return;
    visit(*this);
    for (const SceneObject* child : _children) child->VisitDepthFirst(includeInactive, visit);
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
        for (const auto& c : o._components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    // Stops at the first match: lookups like the UI root's run several times a frame.
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    auto first = [includeInactive](const SceneObject& o, auto& self) -> T* {
        if (!includeInactive && !o._active) return nullptr;
        if (T* t = o.GetComponent<T>()) return t;
        for (const SceneObject* child : o._children)
            if (T* t = self(*child, self)) return t;
        return nullptr;
    };
    return first(*this, first);
}

template <class T> T& SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "a component derives from Component");
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
}

template <class T> T* Component::GetComponent() const { return _object->GetComponent<T>(); }

}  // namespace velmora
