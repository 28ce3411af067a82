#include "game/engine/TaskScheduler.hpp"

#include <algorithm>

#include "game/state/CRandom.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

TaskScheduler::CompletedEvent::CompletedEvent() {
    Subscribe([](int32_t) {});  // so that raising it never finds it empty
}

int TaskScheduler::CompletedEvent::Subscribe(Handler handler) {
    _handlers.emplace_back(_next, std::move(handler));
    return _next++;
}

void TaskScheduler::CompletedEvent::Unsubscribe(int token) {
    auto found = std::find_if(_handlers.begin(), _handlers.end(), [token](const auto& h) { return h.first == token; });
    if (found != _handlers.end()) _handlers.erase(found);
}

void TaskScheduler::CompletedEvent::Raise(int32_t id) const {
    // A copy: a handler may subscribe or unsubscribe while it runs.
    auto handlers = _handlers;
    for (const auto& [token, handler] : handlers) handler(id);
}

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
