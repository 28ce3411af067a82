#pragma once
// Runs an action once after a delay in seconds of game time (the scene's clock, which stops
// while the app is paused). Every timed step of the game goes through it. Pending tasks are
// known by id in Tasks; Reset empties the list, and a task whose id is gone when its time comes
// does not run. All on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Event.hpp"
#include "platform/scene/Component.hpp"

namespace velmora {

class TaskScheduler : public Component {
public:
    using Action = std::function<void()>;

    // Ids of the tasks still pending; made once, never replaced.
    std::vector<int32_t> Tasks;
    // Raised with the task's id after it has run. It starts with one handler that does nothing.
    Event<int32_t> TaskCompleted{WithDoNothing};

    TaskScheduler();
    ~TaskScheduler() override;

    // A random id from 0 to 999998, then as below.
    void CreateTask(Action task, float delay);
    // Appends `id` to Tasks and, after `delay` seconds of game time, runs `task` if the id is
    // still there, removes its first occurrence and raises TaskCompleted.
    void CreateTask(Action task, int32_t id, float delay);
    // Cancels every pending task.
    void Reset();

private:
    void Routine(const Action& task, int32_t id);
    // Lets delayed calls still queued in the scene see that this component is gone.
    std::shared_ptr<TaskScheduler*> _self;
};

}  // namespace velmora
