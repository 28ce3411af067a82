#include "game/engine/TaskScheduler.hpp"

#include <algorithm>

#include "game/state/CRandom.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

TaskScheduler::TaskScheduler() : _self(std::make_shared<TaskScheduler*>(this)) {}

TaskScheduler::~TaskScheduler() = default;

void TaskScheduler::CreateTask(Action task, float delay) {
    CreateTask(std::move(task), CRandom::GetRandom(999999), delay);
}

void TaskScheduler::CreateTask(Action task, int32_t id, float delay) {
    Tasks.push_back(id);
    std::weak_ptr<TaskScheduler*> self = _self;
    GetScene().After(delay, [self, task = std::move(task), id] {
        if (auto alive = self.lock()) (*alive)->Routine(task, id);
    });
}

void TaskScheduler::Reset() { Tasks.clear(); }

void TaskScheduler::Routine(const Action& task, int32_t id) {
    auto found = std::find(Tasks.begin(), Tasks.end(), id);
    if (found == Tasks.end()) return;  // reset meanwhile
    task();
    // Looked up again: the task may itself have scheduled or reset.
    found = std::find(Tasks.begin(), Tasks.end(), id);
    if (found != Tasks.end()) Tasks.erase(found);
    TaskCompleted.Raise(id);
}

}  // namespace velmora
