#pragma once
// Carries work from the threads of the ad SDKs to the frame loop. Execute queues a task from any
// thread; the executor's per-frame step runs every queued task in the order queued (one lock
// for the queue; a task runs outside it, so it may queue more, which run in the same step) and
// then switches itself off until the next Execute. A task that throws is logged and dropped;
// the queue still drains.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/scene/Component.hpp"

namespace velmora {

class ThreadSaveExecutor : public Component {
public:
    using Task = std::function<void()>;

    // The executor of the scene; nullptr while there is none.
    static ThreadSaveExecutor* Instance();

    ThreadSaveExecutor();
    ~ThreadSaveExecutor() override;

    // Any thread. With no executor, one is made when called on the frame loop (a new scene
    // object "ThreadSaveExecutor"); from another thread the task waits for the scene's own.
    // An empty task queues nothing.
    static void Execute(Task task);
    // Tasks queued and not yet run (all executors share the one queue).
    static size_t Pending();
    // Drops every queued task (a restart of the scene).
    static void Clear();
    // The frame loop's thread, noted by the ad components as they wake.
    static void NoteFrameThread();

    // The per-frame step is switched on.
    bool On() const { return _on.load(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::atomic<bool> _on{false};
};

}  // namespace velmora
