#include "platform/scene/Scene.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>

#include "platform/Audio.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/widgets/Tween.hpp"
#include "platform/widgets/UIRoot.hpp"

namespace velmora {

namespace {
Scene* g_current = nullptr;
// Guards g_current against PostToCurrent from other threads.
std::mutex g_currentMutex;
// A delayed call due within this much of now counts as due (frames add dt in floating point).
constexpr double DueSlack = 1e-6;
// Tree versions are drawn from one count for every scene, so that what was made for one scene
// is never taken for another's made at the same address.
std::atomic<uint64_t> g_treeVersions{0};
}  // namespace

void Scene::TreeChanged() { _treeVersion = g_treeVersions.fetch_add(1, std::memory_order_relaxed) + 1; }

Scene::Scene() {
    TreeChanged();
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = this;
}

Scene::~Scene() {
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current == this) g_current = nullptr;
    }
    _roots.clear();
    _objects.clear();
}

Scene& Scene::Current() {
    if (!g_current) throw std::logic_error("no current scene");
    return *g_current;
}

Scene* Scene::CurrentOrNull() { return g_current; }

void Scene::SetCurrent(Scene* scene) {
    std::lock_guard lock(g_currentMutex);
    g_current = scene;
}

bool Scene::PostToCurrent(std::function<void()> task) {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) return false;
    g_current->Post(std::move(task));
    return true;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *_objects.back();
    o._parent = parent;
    SiblingsOf(parent).push_back(&o);
    return o;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& o : _objects)
        if (!o->_destroyed && o->_name == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::AllObjects(bool includeInactive) const {
    std::vector<SceneObject*> out;
    out.reserve(_objects.size());
    for (SceneObject* root : _roots)
        root->VisitDepthFirst(includeInactive, [&](const SceneObject& o) { out.push_back(const_cast<SceneObject*>(&o)); });
    return out;
}

std::vector<SceneObject*>& Scene::SiblingsOf(SceneObject* parent) {
    // Every change of a child list goes through here.
    TreeChanged();
    return parent ? parent->_children : _roots;
}

const std::vector<SceneObject*>& Scene::ActiveObjects() {
    if (_activeVersion != _treeVersion) {
        _activeObjects.clear();
        for (SceneObject* root : _roots)
            root->VisitDepthFirst(false, [&](const SceneObject& o) { _activeObjects.push_back(const_cast<SceneObject*>(&o)); });
        _activeVersion = _treeVersion;
    }
    return _activeObjects;
}

void Scene::Work() {
    const std::vector<SceneObject*>& objects = ActiveObjects();
    if (ListsCurrent()) return;
    _toStart.clear();
    _toUpdate.clear();
    _tweens.clear();
    for (uint32_t k = 0; k < objects.size(); ++k) {
        const auto& components = objects[k]->_components;
        for (uint32_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            const int kind = KindOf(c);
            // Empty Start and Update (a collider, a widget, a tween): starting it calls nothing
            // and shows nothing, so a disabled one has nothing to wait for in these loops.
            if (!c->_started && c->_awoken && (kind & NoFrameHooks)) c->_started = c->_noUpdate = true;
            if (!c->_started) _toStart.push_back({c, k, i});
            if (!c->_started || (!c->_noUpdate && !c->_updateUnwanted)) _toUpdate.push_back({c, k, i});
            // A tween at rest comes back through Restart.
            if ((kind & IsTween) && c->Enabled) _tweens.push_back({c, k, i});
        }
    }
    _workVersion = _activeVersion;
    _workStale = false;
    _listsMissSome = false;
}

bool Scene::Active(const Component& component) const {
    return component.Enabled && (_treeVersion == _activeVersion || component.IsActiveAndEnabled());
}

template <class F> void Scene::EveryComponentFrom(uint32_t object, uint32_t index, F&& each) {
    for (size_t k = object; k < _activeObjects.size(); ++k, index = 0) {
        SceneObject* o = _activeObjects[k];
        // By index: a hook may add components to an object still ahead.
        for (size_t i = index; i < o->_components.size(); ++i) each(*o->_components[i]);
    }
}

void Scene::Destroy(SceneObject& object) {
    if (object._destroyed) return;
    if (!_inFrame) {
        DestroyNow(object);
        return;
    }
    object.VisitDepthFirst(true, [](const SceneObject& o) { const_cast<SceneObject&>(o)._destroyed = true; });
    _doomed.push_back(&object);
    TreeChanged();  // what is gathered for the screen passes over it from now on
}

void Scene::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> subtree;
    object.VisitDepthFirst(true, [&](const SceneObject& o) { subtree.push_back(const_cast<SceneObject*>(&o)); });
    for (SceneObject* o : subtree) {
        o->_destroyed = true;
        for (const auto& c : o->_components)
            if (c->_awoken) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    }
    auto& siblings = SiblingsOf(object._parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    std::erase_if(_inputSleepers, [&](const Component* c) { return std::find(subtree.begin(), subtree.end(), c->_object) != subtree.end(); });
    for (auto it = _pressed.begin(); it != _pressed.end();)
        it = std::find(subtree.begin(), subtree.end(), it->second) != subtree.end() ? _pressed.erase(it) : std::next(it);
    std::erase_if(_moves, [&](const auto& m) {
        return std::find(subtree.begin(), subtree.end(), m.first) != subtree.end() ||
               std::find(subtree.begin(), subtree.end(), m.second) != subtree.end();
    });
    std::erase_if(_objects, [&](const auto& o) { return std::find(subtree.begin(), subtree.end(), o.get()) != subtree.end(); });
}

void Scene::Reparent(SceneObject& object, SceneObject* parent) {
    if (parent && (parent == &object || parent->IsChildOf(object))) return;
    bool was = object.ActiveInHierarchy();
    auto& old = SiblingsOf(object._parent);
    old.erase(std::remove(old.begin(), old.end(), &object), old.end());
    object._parent = parent;
    SiblingsOf(parent).push_back(&object);
    if (!was && object.ActiveInHierarchy()) AwakeObject(object);
}

void Scene::AwakeAll() {
    _awake = true;
    for (SceneObject* o : AllObjects(false)) AwakeObject(*o);
}

void Scene::AwakeObject(SceneObject& object) {
    if (!_awake || object._destroyed || !object.ActiveInHierarchy()) return;
    std::vector<SceneObject*> subtree;
    object.VisitDepthFirst(false, [&](const SceneObject& o) { subtree.push_back(const_cast<SceneObject*>(&o)); });
    for (SceneObject* o : subtree) {
        // By index: an Awake may add components to its own object.
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_awoken) continue;
            c->_awoken = true;
            Guard(c, "Awake", [c] { c->Awake(); });
        }
    }
}

void Scene::ComponentAdded(Component& component) {
    _listsMissSome = true;
    TreeChanged();
    SceneObject& o = component.Object();
    if (!_awake || o._destroyed || !o.ActiveInHierarchy() || component._awoken) return;
    component._awoken = true;
    Guard(&component, "Awake", [&component] { component.Awake(); });
}

void Scene::UpdateWanted(bool wanted) {
    _workStale = true;
    if (wanted) _listsMissSome = true;
}

void Scene::StartPending() {
    // A Start that changes the tree leaves the lists as they are until their next use (not reentrant).
    Work();
    for (const Due& due : _toStart) {
        StartOne(*due.What);
        if (_listsMissSome) return EveryComponentFrom(due.Object, due.Index + 1, [this](Component& c) { StartOne(c); });
    }
}

void Scene::StartOne(Component& c) {
    if (c._started || !c._awoken || !Active(c) || c._object->_destroyed) return;
    c._started = true;
    _workStale = true;
    Guard(&c, "Start", [&c] { c.Start(); });
}

void Scene::UpdateOne(Component& c) {
    if (c._started && (c._noUpdate || c._updateUnwanted)) return;  // nothing to call
    if (!Active(c)) return;  // a doomed object lives to the end of the frame
    if (!c._started) {  // became active during this frame
        c._started = true;
        _workStale = true;
        Guard(&c, "Start", [&c] { c.Start(); });
        if (!Active(c)) return;
    }
    Guard(&c, "Update", [&c] { c.Update(); });
    if (c._noUpdate) _workStale = true;
}

void Scene::StepOne(Component& c, double dt) {
    if (auto* t = AsTween(&c); t && t->Enabled && !c._object->_destroyed) Guard(t, "Tween", [t, dt] { t->Step(static_cast<float>(dt)); });
}

// What the loops make of a component's type, found once for each component: every frame asks
// it of each of a screen's hundreds of components, and a failed dynamic_cast walks the type's bases.
int Scene::KindOf(Component* component) {
    if (component->_loopKind < 0) {
        const ComponentType* type = ComponentRegistry::Instance().Find(typeid(*component));
        component->_loopKind = static_cast<signed char>((dynamic_cast<Tween*>(component) != nullptr ? IsTween : 0) |
                                                         (type != nullptr && !type->FrameHooks ? NoFrameHooks : 0));
    }
    return component->_loopKind;
}

Tween* Scene::AsTween(Component* component) {
    return (KindOf(component) & IsTween) ? static_cast<Tween*>(component) : nullptr;
}

void Scene::TweenRestarted() { _listsMissSome = true; }

void Scene::TweenFinished() { _workStale = true; }

void Scene::Frame(double dt) {
    if (_paused) return;
    if (!_awake) AwakeAll();
    _inFrame = true;
    ++_frameCount;
    _time += dt;
    _deltaTime = static_cast<float>(dt);

    // An idle frame has nothing to start: the lists are as made and hold no component to start.
    if (!ListsCurrent() || !_toStart.empty()) StartPending();
    _input.BeginFrame();
    if (!_inputSleepers.empty() && (!_input.Touches().empty() || !_input.KeysDown().empty() || _input.BackKeyDown())) {
        for (Component* c : _inputSleepers) c->WantsUpdate(true);
        _inputSleepers.clear();
    }
    DeliverPresses();

    Work();
    for (const Due& due : _toUpdate) {
        UpdateOne(*due.What);
        if (_listsMissSome) {
            EveryComponentFrom(due.Object, due.Index + 1, [this](Component& c) { UpdateOne(c); });
            break;
        }
    }

    Work();
    for (const Due& due : _tweens) {
        StepOne(*due.What, dt);
        if (_listsMissSome) {
            EveryComponentFrom(due.Object, due.Index + 1, [this, dt](Component& c) { StepOne(c, dt); });
            break;
        }
    }

    // Looked at only when the first call is due: most frames wait for none.
    if (_time + DueSlack >= _firstDue) RunDelayedCalls();
    RunPostedTasks();
    ApplyStructuralChanges();
    _inFrame = false;
    _deltaTime = 0;
}

void Scene::DeliverPresses() {
    auto send = [](SceneObject* target, bool down) {
        std::vector<Component*> components;
        for (const auto& c : target->_components) components.push_back(c.get());
        for (Component* c : components)
            Guard(c, down ? "OnPress(true)" : "OnPress(false)", [c, down] { c->OnPress(down); });
    };
    for (const Touch& touch : _input.Touches()) {
        if (touch.Phase == TouchPhase::Began) {
            Vector3 point = ScreenToWorld(touch.Position);
            SceneObject* top = nullptr;
            int topDepth = 0;
            for (SceneObject* o : AllObjects(false))
                for (const auto& c : o->_components) {
                    auto* collider = dynamic_cast<Collider*>(c.get());
                    if (!collider || !collider->Enabled || o->_destroyed || !collider->Contains(point)) continue;
                    if (!top || collider->Depth >= topDepth) {
                        top = o;
                        topDepth = collider->Depth;
                    }
                }
            if (!top) continue;
            _pressed[touch.Id] = top;
            send(top, true);
        } else if (touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled) {
            auto it = _pressed.find(touch.Id);
            if (it == _pressed.end()) continue;
            SceneObject* target = it->second;
            _pressed.erase(it);
            if (!target->_destroyed && target->ActiveInHierarchy()) send(target, false);
        }
    }
}

Scene::CallId Scene::After(double seconds, std::function<void()> call) {
    CallId id = _nextCall++;
    double due = _time + std::max(0.0, seconds);
    _calls.emplace(std::make_pair(due, id), DelayedCall{due, id, _frameCount, std::move(call)});
    _firstDue = std::min(_firstDue, due);
    return id;
}

bool Scene::Cancel(CallId id) {
    for (auto it = _calls.begin(); it != _calls.end(); ++it)
        if (it->second.Id == id) {
            _calls.erase(it);
            FirstDueChanged();
            return true;
        }
    return false;
}

void Scene::FirstDueChanged() {
    _firstDue = _calls.empty() ? std::numeric_limits<double>::infinity() : _calls.begin()->first.first;
}

void Scene::RunDelayedCalls() {
    for (;;) {
        auto it = _calls.begin();
        while (it != _calls.end() && it->first.first <= _time + DueSlack && it->second.Frame == _frameCount) ++it;
        if (it == _calls.end() || it->first.first > _time + DueSlack) return;
        std::function<void()> call = std::move(it->second.Call);
        _calls.erase(it);
        FirstDueChanged();
        Guard(nullptr, "Delayed call", call);
    }
}

void Scene::Post(std::function<void()> task) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(task));
    _anyPosted.store(true, std::memory_order_release);
}

void Scene::RunPostedTasks() {
    // Most frames find nothing posted: no lock for them. A task posted while this looks runs
    // in the next frame, as one posted just after the swap always did.
    if (!_anyPosted.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(_postMutex);
        tasks.swap(_posted);
        _anyPosted.store(false, std::memory_order_relaxed);
    }
    for (auto& task : tasks) Guard(nullptr, "Posted task", task);
}

void Scene::ApplyStructuralChanges() {
    auto moves = std::move(_moves);
    _moves.clear();
    for (auto [object, parent] : moves) Reparent(*object, parent);
    auto doomed = std::move(_doomed);
    _doomed.clear();
    for (SceneObject* o : doomed)
        if (std::any_of(_objects.begin(), _objects.end(), [o](const auto& p) { return p.get() == o; })) DestroyNow(*o);
}

void Scene::SleepUntilInput(Component& component) {
    if (std::find(_inputSleepers.begin(), _inputSleepers.end(), &component) == _inputSleepers.end())
        _inputSleepers.push_back(&component);
    component.WantsUpdate(false);
}

void Scene::Pause() {
    if (_paused) return;
    _paused = true;
    for (SceneObject* o : AllObjects(false))
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->Enabled) Guard(c, "OnApplicationPause(true)", [c] { c->OnApplicationPause(true); });
        }
    // A finger held while the app went away never comes back up.
    _input.Clear();
    _pressed.clear();
    // The sound waits with the game: the hymn's reward is counted in game time.
    CurrentAudio().SetPaused(true);
}

void Scene::Resume() {
    if (!_paused) return;
    _paused = false;
    CurrentAudio().SetPaused(false);
    for (SceneObject* o : AllObjects(false))
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->Enabled) Guard(c, "OnApplicationPause(false)", [c] { c->OnApplicationPause(false); });
        }
}

void Scene::SetScreenSize(int width, int height) {
    _screenWidth = std::max(1, width);
    _screenHeight = std::max(1, height);
}

float Scene::UnitsPerPixel() const {
    if (_uiRootVersion != _treeVersion) {
        _uiRoot = FindObjectOfType<UIRoot>();
        _uiRootVersion = _treeVersion;
    }
    const UIRoot* root = _uiRoot;
    return root ? static_cast<float>(root->DesignHeight) / static_cast<float>(_screenHeight) : 1.0f;
}

Vector3 Scene::ScreenToWorld(Vector3 pixels) const {
    float k = UnitsPerPixel();
    return {(pixels.x - _screenWidth * 0.5f) * k, (_screenHeight * 0.5f - pixels.y) * k, 0};
}

Vector3 Scene::WorldToScreen(Vector3 world) const {
    float k = UnitsPerPixel();
    return {world.x / k + _screenWidth * 0.5f, _screenHeight * 0.5f - world.y / k, 0};
}

void Scene::Guard(const Component* component, std::string_view what, const std::function<void()>& action) {
    auto report = [&](std::string_view reason) {
        std::string where(what);
        if (component) where += " of " + component->TypeName() + " on \"" + component->Object().Name() + "\"";
        DebugLog::Error(where + " failed: " + std::string(reason));
    };
    try {
        action();
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown exception");
    }
}

}  // namespace velmora
