#pragma once
// A panel that slides into view at its parent's origin and out to a side of the screen (or to
// a custom position). Hiding switches off every collider inside it, so a hidden panel takes no
// touches; showing switches them on. Both happen when the slide starts.
#include "game/engine/Script.hpp"
#include "game/ui/PanelTweenPosition.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

template <class T> class FieldTable;
template <class T> class MethodTable;

class TweenPanel : public Script {
public:
    velmora::PanelTweenPosition PanelTweenPosition = velmora::PanelTweenPosition::Left;
    bool UseCustomTweenPosition = false;
    // The hidden position in units of the panel's own scale; z is not used.
    Vector3 CustomTweenPosition;
    float DefaultTimeout = 0.4f;

    // At the origin (within 0.00001): a panel still sliding in is not displayed yet.
    bool Displayed() const;

    void Show();
    void Show(float timeout);
    void Show(velmora::PanelTweenPosition panelTweenPosition);  // the side plays no part in showing
    void Hide();
    void Hide(float timeout);
    void Hide(velmora::PanelTweenPosition panelTweenPosition);
    void Switch(bool show);
    void Switch(bool show, float timeout);
    // Throws (and changes nothing) when hiding to a side without an object named "Camera",
    // to Left or Right when that object has no camera, or to a side outside 0..3.
    void Tween(bool show, float timeout, velmora::PanelTweenPosition panelTweenPosition);

    static void Describe(FieldTable<TweenPanel>& f);
    static void BindMethods(MethodTable<TweenPanel>& m);

private:
    Vector3 Target(bool show, velmora::PanelTweenPosition panelTweenPosition) const;
};

}  // namespace velmora
