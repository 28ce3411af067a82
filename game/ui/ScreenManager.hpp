#pragma once
// Fits the UI to the screen's aspect once, at creation: a screen narrower than 1:2 gets a
// taller design height so that the UI stays 550 units wide, and a very tall one raises the
// navigation bar.
#include "platform/scene/Component.hpp"
#include "platform/widgets/UIRoot.hpp"

namespace velmora {

template <class T> class FieldTable;

class ScreenManager : public Component {
public:
    velmora::UIRoot* UIRoot = nullptr;
    SceneObject* Navigation = nullptr;

    // k = max(1, 0.5 / aspect) in single precision; the design height is 1100 k, truncated.
    static float ScaleFor(float aspect);
    static int DesignHeightFor(float aspect);

    void Awake() override;
    static void Describe(FieldTable<ScreenManager>& f);
};

}  // namespace velmora
