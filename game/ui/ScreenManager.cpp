#include "game/ui/ScreenManager.hpp"

#include <algorithm>

#include "platform/widgets/Camera.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/FieldTable.hpp"

namespace velmora {

// An aspect of 0.4 gives 0.5 / 0.4 = 1.25 and a design height of 1375; from 0.5 upwards the scale
// stays 1.
float ScreenManager::ScaleFor(float aspect) { return std::max(1.0f, 0.5f / aspect); }

int ScreenManager::DesignHeightFor(float aspect) { return static_cast<int>(ScaleFor(aspect) * 1100.0f); }

void ScreenManager::Awake() {
    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        DebugLog::Warning("ScreenManager: no camera, the UI keeps its design height");
        return;
    }
    const float aspect = camera->Aspect();
    const float k = ScaleFor(aspect);
    if (UIRoot != nullptr) UIRoot->DesignHeight = DesignHeightFor(aspect);
    // k passes 1.2 when the aspect falls below about 0.417.
    if (Navigation != nullptr) Navigation->LocalPosition = k > 1.2f ? Vector3{0, 50, 0} : Vector3{0, 0, 0};
}

void ScreenManager::Describe(FieldTable<ScreenManager>& f) {
    f.Field("UIRoot", &ScreenManager::UIRoot);
    f.Field("Navigation", &ScreenManager::Navigation);
}

}  // namespace velmora
