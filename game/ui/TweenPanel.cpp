#include "game/ui/TweenPanel.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/widgets/Camera.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/TweenPosition.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

// Looks at the position alone, so a panel told to hide still counts as displayed until its slide
// has moved it off the origin.
bool TweenPanel::Displayed() const { return std::sqrt(Object().LocalPosition->SqrMagnitude()) < 0.00001f; }

void TweenPanel::Show() { Tween(true, DefaultTimeout, PanelTweenPosition); }
void TweenPanel::Show(float timeout) { Tween(true, timeout, PanelTweenPosition); }
void TweenPanel::Show(velmora::PanelTweenPosition panelTweenPosition) { Tween(true, DefaultTimeout, panelTweenPosition); }
void TweenPanel::Hide() { Tween(false, DefaultTimeout, PanelTweenPosition); }
void TweenPanel::Hide(float timeout) { Tween(false, timeout, PanelTweenPosition); }
void TweenPanel::Hide(velmora::PanelTweenPosition panelTweenPosition) { Tween(false, DefaultTimeout, panelTweenPosition); }
void TweenPanel::Switch(bool show) { Tween(show, DefaultTimeout, PanelTweenPosition); }
void TweenPanel::Switch(bool show, float timeout) { Tween(show, timeout, PanelTweenPosition); }

Vector3 TweenPanel::Target(bool show, velmora::PanelTweenPosition panelTweenPosition) const {
    if (show) return {0, 0, 0};
    const SceneObject& self = Object();
    // Returns before the camera lookup, so a custom position works in a scene without one. A
    // CustomTweenPosition.x of 300 on a panel scaled by 2 gives x = 600.
    if (UseCustomTweenPosition)
        return {CustomTweenPosition.x * self.LocalScale->x, CustomTweenPosition.y * self.LocalScale->y, 0};
    // Looked up on every hide, also for the sides that do not need the aspect.
    SceneObject* cameraObject = GetScene().Find("Camera");
    if (cameraObject == nullptr) throw std::runtime_error("no object named \"Camera\" to hide the panel by");
    // Called only for Left and Right, whose distance follows the screen's width: an aspect of 0.5
    // puts Left at x = -500. Top and Bottom are a fixed 1000 units away and need no Camera
    // component.
    auto aspect = [&] {
        auto* camera = cameraObject->GetComponent<Camera>();
        if (camera == nullptr) throw std::runtime_error("the object \"Camera\" has no camera");
        return camera->Aspect();
    };
    switch (panelTweenPosition) {
        case velmora::PanelTweenPosition::Left: return {-1000 * aspect(), 0, 0};
        case velmora::PanelTweenPosition::Right: return {1000 * aspect(), 0, 0};
        case velmora::PanelTweenPosition::Top: return {0, 1000, 0};
        case velmora::PanelTweenPosition::Bottom: return {0, -1000, 0};
    }
    // Reached only when the enum holds a number that matches none of the four sides.
    throw ArgumentOutOfRangeError("panelTweenPosition " + std::to_string(static_cast<int32_t>(panelTweenPosition)));
}

void TweenPanel::Tween(bool show, float timeout, velmora::PanelTweenPosition panelTweenPosition) {
    const Vector3 target = Target(show, panelTweenPosition);
    SceneObject& self = Object();
    // A timeout this close to zero, such as 0.0005, means a jump with no slide.
    if (std::fabs(timeout) < 0.001f) {
        // A slide still running would carry the panel away from where it jumped.
        if (auto* running = self.GetComponent<TweenPosition>()) running->Enabled = false;
        self.LocalPosition = target;
    } else {
        TweenPosition::Begin(self, timeout, target);
    }
    // Showing enables each collider found, including one that other code had switched off by
    // itself.
    for (Collider* collider : self.GetComponentsInChildren<Collider>(false)) collider->Enabled = show;
}

void TweenPanel::Describe(FieldTable<TweenPanel>& f) {
    f.Field("PanelTweenPosition", &TweenPanel::PanelTweenPosition);
    f.Field("UseCustomTweenPosition", &TweenPanel::UseCustomTweenPosition);
    f.Field("CustomTweenPosition", &TweenPanel::CustomTweenPosition);
    f.Field("DefaultTimeout", &TweenPanel::DefaultTimeout);
}

void TweenPanel::BindMethods(MethodTable<TweenPanel>& m) {
    m.Bind("Show", [](TweenPanel& p) { p.Show(); });
    m.Bind("Hide", [](TweenPanel& p) { p.Hide(); });
    // A button's Params: "true" (or "1") shows, "false" (or "0") hides.
    m.Bind("Switch", [](TweenPanel& p, const std::string& show) {
        // The text is compared exactly, so "TRUE", "yes" or an empty string ends in the
        // ArgumentError and leaves the panel as it was.
        if (show == "true" || show == "True" || show == "1") p.Switch(true);
        else if (show == "false" || show == "False" || show == "0") p.Switch(false);
        else throw ArgumentError("Switch takes true or false, not \"" + show + "\"");
    });
}

}  // namespace velmora
