#include "platform/scene/SceneTeardown.hpp"

namespace velmora {

std::vector<std::function<void()>>& OnSceneTeardown() {
    static std::vector<std::function<void()>> functions;
    return functions;
}

void RunSceneTeardown() {
    for (auto& f : OnSceneTeardown()) f();
}

}  // namespace velmora
