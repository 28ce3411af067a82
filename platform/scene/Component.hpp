#pragma once
// The base of everything that lives on a scene object. The scene calls the hooks below; each
// hook's contract says when it runs and what is safe there. Every exception that escapes a hook
// is caught by the scene, logged with the object and component name, and the game goes on.
#include <string>

#include "platform/Watched.hpp"

namespace velmora {

class Scene;
class SceneObject;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // A disabled component gets no Start, Update or OnApplicationPause; it still gets OnPress
    // (a widget decides itself whether a disabled state ignores a press).
    Watched<bool> Enabled = true;

    SceneObject& Object() const { return *_object; }
    Scene& GetScene() const { return *_scene; }
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // The first component of type T on the same object (this one included), or nullptr.
    template <class T> T* GetComponent() const;
    // The registered type name ("Engine"), or the C++ type name of an unregistered type.
    std::string TypeName() const;

    // Once, when the object is first active in the scene and all fields are set: for a loaded
    // scene after the whole file is read (references are valid), in scene order, before any
    // Start; for an object activated later, at that SetActive(true). Runs even when disabled.
    virtual void Awake() {}
    // Once, at the start of the first frame in which the component is enabled and active,
    // before its first Update. Every Awake of the loaded scene has run by then.
    virtual void Start() {}
    // Every frame while enabled and active, after the press events of that frame and before
    // the tweens and delayed calls. Game time (Scene::Time) already includes this frame.
    // (The empty default marks its component, and the scene calls it no more.)
    virtual void Update() { _noUpdate = true; }
    // When the app is paused (true) or resumed (false); to enabled components of active
    // objects. No frame runs between a pause and its resume.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // When its object is destroyed (at the end of the frame), if Awake ran. Tearing the whole
    // scene down (process end, restart) calls nothing.
    virtual void OnDestroy() {}
    // The press event: true when a touch goes down on this object's collider (the top-most
    // enabled one under the touch), false when that same touch ends, wherever it ends. Sent to
    // every component of the object; touch count still includes the touch during both events.
    virtual void OnPress(bool /*down*/) {}

protected:
    // For an Update with nothing to do until an event of the component's own (a press):
    // WantsUpdate(false) takes it out of the frames' Update loop, WantsUpdate(true) puts it back
    // in its place, in time for the loop under way if that has not passed it yet.
    void WantsUpdate(bool wanted);

private:
    friend class SceneObject;
    friend class Scene;
    friend class SdlRenderer;
    SceneObject* _object = nullptr;
    Scene* _scene = nullptr;  // its object's, which never changes: read every frame by most Updates
    bool _awoken = false;
    bool _started = false;
    bool _noUpdate = false;  // its type keeps the empty Update
    bool _updateUnwanted = false;
    // What the scene and the renderer make of the component's type, found at first use
    // (-1 not yet): a dynamic_cast each frame for each of hundreds of components adds up.
    mutable signed char _loopKind = -1;
    mutable signed char _drawKind = -1;
};

}  // namespace velmora

#include "platform/scene/SceneObject.hpp"  // the template members of Component are defined there
