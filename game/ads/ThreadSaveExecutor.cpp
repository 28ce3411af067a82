#include "game/ads/ThreadSaveExecutor.hpp"

#include <exception>
#include <string>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<ThreadSaveExecutor::Task> tasks;
    ThreadSaveExecutor* instance = nullptr;
    // A default-constructed id means that no thread has been noted yet.
    std::thread::id frameThread;
};

Queue& Shared() {
    static Queue queue;
    return queue;
}

}  // namespace

ThreadSaveExecutor* ThreadSaveExecutor::Instance() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    return q.instance;
}

ThreadSaveExecutor::ThreadSaveExecutor() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    q.instance = this;
    q.frameThread = std::this_thread::get_id();
    // Tasks queued while there was no executor are run by this one.
    _on = !q.tasks.empty();
}

ThreadSaveExecutor::~ThreadSaveExecutor() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    // A newer executor may have registered meanwhile, and the end of the old one must not
    // unregister it.
    if (q.instance == this) q.instance = nullptr;
}

void ThreadSaveExecutor::NoteFrameThread() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    q.frameThread = std::this_thread::get_id();
}

void ThreadSaveExecutor::Awake() { NoteFrameThread(); }

void ThreadSaveExecutor::OnDestroy() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    if (q.instance == this) q.instance = nullptr;
}

void ThreadSaveExecutor::Execute(Task task) {
    Queue& q = Shared();
    std::unique_lock lock(q.mutex);
    // An executor whose object is on its way out (destroyed this frame) counts as none.
    if (q.instance != nullptr && q.instance->Object().IsDestroyed() && q.frameThread == std::this_thread::get_id()) q.instance = nullptr;
    if (q.instance == nullptr) {
        Scene* scene = Scene::CurrentOrNull();
        bool frameLoop = q.frameThread == std::thread::id() || q.frameThread == std::this_thread::get_id();
        if (scene != nullptr && frameLoop) {
            // The new executor's constructor takes this same non-recursive mutex, so holding it
            // across the creation would deadlock.
            lock.unlock();
            // Its constructor makes it Instance.
            scene->CreateObject("ThreadSaveExecutor").AddComponent<ThreadSaveExecutor>();
            lock.lock();
        }
    }
    // Tested only now, so an empty task can still bring a missing executor into being.
    if (!task) return;
    q.tasks.push_back(std::move(task));
    if (q.instance != nullptr) q.instance->_on = true;
}

size_t ThreadSaveExecutor::Pending() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

void ThreadSaveExecutor::Clear() {
    Queue& q = Shared();
    std::lock_guard lock(q.mutex);
    q.tasks.clear();
}

void ThreadSaveExecutor::Update() {
    if (!_on) return;
    Queue& q = Shared();
    while (true) {
        Task task;
        {
            std::lock_guard lock(q.mutex);
            if (q.tasks.empty()) {
                // Lowered under the lock that found the queue empty. An Execute waiting for that
                // lock then pushes its task and raises the flag again, so the task is not
                // stranded.
                _on = false;
                return;
            }
            // Taken off the queue before it runs, so a task that throws is not tried again and
            // Pending no longer counts it.
            task = std::move(q.tasks.front());
            q.tasks.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            DebugLog::Error(std::string("ThreadSaveExecutor: a task failed and was dropped: ") + e.what());
        } catch (...) {
            DebugLog::Error("ThreadSaveExecutor: a task failed with an unknown error and was dropped");
        }
    }
}

}  // namespace velmora
