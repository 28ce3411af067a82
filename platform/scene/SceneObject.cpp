#include "platform/scene/SceneObject.hpp"

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    // Asked of hundreds of objects a frame, and the answer changes only with the tree.
    const uint64_t version = _scene->_treeVersion;
    if (_hierarchyVersion != version) {
        _inHierarchy = _active && (!_parent || _parent->ActiveInHierarchy());
        _hierarchyVersion = version;
    }
    return _inHierarchy;
}

void SceneObject::SetActive(bool active) {
    if (_active == active) return;
    bool was = ActiveInHierarchy();
    _active = active;
    _scene->TreeChanged();
    if (!was && ActiveInHierarchy()) _scene->AwakeObject(*this);
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        DebugLog::Error("SetParent: \"" + _name + "\" cannot go under its own descendant \"" + parent->Name() + "\"");
        return;
    }
    if (_scene->InFrame())
        _scene->_moves.emplace_back(this, parent);
    else
        _scene->Reparent(*this, parent);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = _parent; o; o = o->_parent)
        if (o == &ancestor) return true;
    return false;
}

Vector3 SceneObject::WorldScale() const {
    return _parent ? Vector3::Scale(_parent->WorldScale(), LocalScale) : LocalScale.Get();
}

Vector3 SceneObject::WorldPosition() const {
    return _parent ? _parent->TransformPoint(LocalPosition) : LocalPosition.Get();
}

Vector3 SceneObject::TransformPoint(Vector3 local) const {
    return WorldPosition() + Vector3::Scale(WorldScale(), local);
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
    Vector3 d = world - WorldPosition();
    Vector3 s = WorldScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void SceneObject::SetWorldPosition(Vector3 world) {
    LocalPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    c._scene = _scene;
    _components.push_back(std::move(component));
    _scene->ComponentAdded(c);
    return c;
}

}  // namespace velmora
