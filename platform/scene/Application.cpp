#include "platform/scene/Application.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmora {

void Application::Run(const std::function<bool()>& pump, const std::function<void()>& render) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto next = last;
    while (!_scene.QuitRequested()) {
        if (pump && !pump()) break;
        auto now = Clock::now();
        double dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
        last = now;
        _scene.Frame(dt);
        if (render) render();
        auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, _scene.TargetFrameRate)));
        next += period;
        now = Clock::now();
        if (next < now) next = now;  // behind: start the next frame at once, do not catch up
        std::this_thread::sleep_until(next);
    }
}

}  // namespace velmora
