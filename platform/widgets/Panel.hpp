#pragma once
// A group of widgets with one opacity: Alpha multiplies into every widget on this object and
// under it (the game screen fades in through it). ClipWidth > 0 shows them only within a column
// that wide (UI units, centred on the panel's object, the screen's full height): pages waiting
// beside the play column stay unseen on a wide screen.
#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;

class Panel : public Component {
public:
    Watched<float> Alpha = 1;
    Watched<float> ClipWidth = 0;

    static void Describe(FieldTable<Panel>& f);
};

}  // namespace velmora
