#pragma once
// The root of the UI: the screen's height is DesignHeight UI units, whatever its pixels.
#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;

class UIRoot : public Component {
public:
    int DesignHeight = 1100;

    // The first UI root on an active object of the current scene, or nullptr.
    static UIRoot* Find();
    static void Describe(FieldTable<UIRoot>& f);
};

}  // namespace velmora
