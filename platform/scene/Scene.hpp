#pragma once
// The scene: owns the objects, runs the frame loop and keeps game time, the delayed calls and
// the cross-thread task queue. One frame (Frame):
//   1. game time moves on by dt (not while paused: a paused scene runs no frame at all);
//   2. Start of every component that is due one;
//   3. input: queued events apply; a touch that began goes as OnPress(true) to the top-most
//      enabled collider under it, a touch that ended as OnPress(false) to the object it pressed;
//   4. Update of every enabled, active component, in depth-first scene order;
//   5. tweens step;
//   6. delayed calls that are due, in time order (a call never runs in the frame that made it);
//   7. posted tasks, in the order posted;
//   8. structural changes made during the frame: destroyed objects go, re-parenting applies.
// Exceptions escaping any hook, handler, tween callback, delayed call or task are caught,
// logged with the object and component name, and the frame goes on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

class Tween;
class UIRoot;

class Scene {
public:
    using CallId = uint64_t;

    // The first scene made while none is current becomes current.
    Scene();
    // Destroys every object with no lifecycle call (as if the process ended).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the game runs in; throws std::logic_error when there is none.
    static Scene& Current();
    static Scene* CurrentOrNull();
    static void SetCurrent(Scene* scene);

    // Objects. Names are unique in a loaded scene (the loader checks); CreateObject does not.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // The object of that name, active or not; nullptr when there is none.
    SceneObject* Find(std::string_view name) const;
    const std::vector<SceneObject*>& Roots() const { return _roots; }
    // Every object, depth-first in scene order (roots in order, children in order).
    std::vector<SceneObject*> AllObjects(bool includeInactive = true) const;
    // The first component of type T on an active object, in scene order; nullptr if none.
    template <class T> T* FindObjectOfType() const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Marks the object and its children; they go (OnDestroy first) at the end of the frame,
    // or at once when called outside a frame.
    void Destroy(SceneObject& object);

    // Runs Awake of every component on an active object that has not had it, in scene order.
    // The loader's caller runs it once the scene file is read.
    void AwakeAll();
    // One frame of `dt` seconds of game time (see the top of this file).
    void Frame(double dt);
    bool InFrame() const { return _inFrame; }

    // Game time in seconds since the scene started; stops while paused.
    double Time() const { return _time; }
    // The length of the current frame (0 outside frames).
    float DeltaTime() const { return _deltaTime; }
    int64_t FrameCount() const { return _frameCount; }
    // Changes with every change of the tree, of an active flag or of an object's components, and
    // when an object is marked for destruction; never the same in two scenes of the process.
    uint64_t TreeVersion() const { return _treeVersion; }

    // Runs `call` once `seconds` of game time from now have passed (due within a microsecond
    // counts as reached), after the Update hooks of that frame, never in the current frame.
    CallId After(double seconds, std::function<void()> call);
    // False when the call already ran or was cancelled.
    bool Cancel(CallId id);
    size_t PendingCalls() const { return _calls.size(); }

    // Queues `task` to run on the frame loop; safe from any thread.
    void Post(std::function<void()> task);
    // Post to the current scene from any thread, safe against the scene going away meanwhile;
    // false (the task dropped) when no scene is current.
    static bool PostToCurrent(std::function<void()> task);

    // Pause and resume of the app: OnApplicationPause(true / false) to every enabled component
    // of an active object. Pausing twice (or resuming a running scene) does nothing.
    void Pause();
    void Resume();
    bool Paused() const { return _paused; }

    // The game asked to end; the loop stops after the current frame.
    void Quit() { _quit = true; }
    bool QuitRequested() const { return _quit; }

    // For an Update with nothing to do in a frame without input (no touch held or begun, no key,
    // no back key): takes `component` out of the Update loop until a frame starts with input,
    // and puts it back in its place for that frame's loop.
    void SleepUntilInput(Component& component);

    Input& GetInput() { return _input; }
    const Input& GetInput() const { return _input; }

    // The screen in pixels; the UI maps its height to the UIRoot's design height.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    // Screen pixels (top left origin, y down) <-> world UI units (origin at the screen centre,
    // y up; units = pixels * design height / screen height; 1:1 with no UIRoot).
    Vector3 ScreenToWorld(Vector3 pixels) const;
    Vector3 WorldToScreen(Vector3 world) const;
    float UnitsPerPixel() const;

    // Requests of the game to the platform, read by the front end.
    int TargetFrameRate = 30;
    bool FullScreen = false;
    bool MultiTouch = false;

    // Runs `action`, catching and logging what escapes it as
    // "<what> of <type> on "<object>" failed: <reason>" (component may be null).
    static void Guard(const Component* component, std::string_view what, const std::function<void()>& action);

private:
    friend class SceneObject;
    friend class Component;
    friend class Tween;
    struct DelayedCall {
        double Due;
        CallId Id;
        int64_t Frame;
        std::function<void()> Call;
    };
    void AwakeObject(SceneObject& object);
    void ComponentAdded(Component& component);
    void UpdateWanted(bool wanted);
    void StartPending();
    void DeliverPresses();
    void RunDelayedCalls();
    void FirstDueChanged();
    void RunPostedTasks();
    void ApplyStructuralChanges();
    void DestroyNow(SceneObject& object);
    void Reparent(SceneObject& object, SceneObject* parent);
    std::vector<SceneObject*>& SiblingsOf(SceneObject* parent);
    // AllObjects(false) for the frame's loops, walked again only after the tree or an active
    // flag changed (an idle frame changes neither).
    const std::vector<SceneObject*>& ActiveObjects();
    void TreeChanged();
    // What a frame may find to do on the ActiveObjects, in scene order: the components that
    // have not started, those whose Update may do something, the tweens. An idle frame looks
    // only at these few instead of every component. A component leaves a list only when it can
    // need that loop no more (it started; its Update is the empty default or not wanted); one
    // added (or wanting its Update again) since the lists were made makes them again, and one
    // added during a loop sends the rest of that loop through every component of the objects left.
    struct Due {
        Component* What;
        uint32_t Object;  // index in ActiveObjects
        uint32_t Index;   // index in its object's components
    };
    void Work();
    // Enabled and active, the parent walk spared while the tree is as ActiveObjects found it.
    bool Active(const Component& component) const;
    void StartOne(Component& component);
    void UpdateOne(Component& component);
    void StepOne(Component& component, double dt);
    // The rest of a loop from component `index` of ActiveObjects()[object] on.
    template <class F> void EveryComponentFrom(uint32_t object, uint32_t index, F&& each);
    // The start, update and tween lists are as the tree and the components now are.
    bool ListsCurrent() const {
        return _activeVersion == _treeVersion && _workVersion == _activeVersion && !_workStale && !_listsMissSome;
    }
    enum Kind { IsTween = 1, NoFrameHooks = 2 };
    static int KindOf(Component* component);
    static Tween* AsTween(Component* component);
    // A tween at rest runs again / one came to rest: the tween loop holds only running tweens.
    void TweenRestarted();
    void TweenFinished();

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
    std::vector<SceneObject*> _activeObjects;
    uint64_t _treeVersion = 0, _activeVersion = 0, _workVersion = 0;  // the constructor takes a version of its own
    std::vector<Due> _toStart, _toUpdate, _tweens;
    std::vector<Component*> _inputSleepers;
    // The UI root UnitsPerPixel finds, looked for again after the tree changed (anchors ask
    // for it several times a frame each).
    mutable const UIRoot* _uiRoot = nullptr;
    mutable uint64_t _uiRootVersion = 0;
    bool _workStale = true;       // a Start ran, an empty Update was found or an Update is no longer wanted
    bool _listsMissSome = false;  // a component added or wanting its Update again since the lists were made
    std::map<std::pair<double, CallId>, DelayedCall> _calls;
    // The earliest Due of _calls (infinity while there is none), kept with the Scene's own fields:
    // an idle frame then touches none of the calls' memory.
    double _firstDue = std::numeric_limits<double>::infinity();
    CallId _nextCall = 1;
    std::map<int, SceneObject*> _pressed;  // touch id -> object it pressed
    std::vector<SceneObject*> _doomed;
    std::vector<std::pair<SceneObject*, SceneObject*>> _moves;
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::atomic<bool> _anyPosted{false};  // !_posted.empty(), set under _postMutex
    Input _input;
    double _time = 0;
    float _deltaTime = 0;
    int64_t _frameCount = 0;
    int _screenWidth = 720;
    int _screenHeight = 1280;
    bool _inFrame = false;
    bool _awake = false;  // AwakeAll ran: new components and activations wake at once
    bool _paused = false;
    bool _quit = false;
};

template <class T> T* Scene::FindObjectOfType() const {
    for (SceneObject* root : _roots)
        if (T* found = root->GetComponentInChildren<T>(false)) return found;
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* root : _roots)
        for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace velmora
